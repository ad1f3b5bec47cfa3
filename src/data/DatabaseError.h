#pragma once

#include <QString>
#include <stdexcept>

// A failure of the books' storage or arithmetic; message() is the Chinese text the operator
// sees.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

    // The message of an SQLite result code the operator can act on (busy, full, read-only,
    // damaged); empty for the others.
    static QString textOfSqliteCode(int primaryCode);

private:
    QString m_message;
};
