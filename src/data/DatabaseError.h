// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

struct sqlite3;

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
    // Throws the failure of the last call on a connection used straight through SQLite's
    // interface: the known text of its code, else `what` with SQLite's own message.
    [[noreturn]] static void throwSqlite(sqlite3 *connection, const QString &what);

private:
    QString m_message;
};
