#pragma once

#include <QString>
#include <QStringList>
#include <mutex>

struct sqlite3;

// SQLite's quick check of a database file (pragma quick_check: every page and record well
// formed, every b-tree in order; it does not compare index entries with their rows, which
// the full integrity check would, at many times the cost). It runs on a read-only connection
// of its own, so it can run beside the program's connection and on another thread; it
// changes nothing.
class DatabaseCheck {
public:
    struct Result {
        QString path;
        QStringList problems; // SQLite's own lines, or why the file could not be read
        bool cancelled = false;
        bool ok() const { return problems.isEmpty() && !cancelled; }
        // "账套完好", or what is wrong with the file and what to do.
        QString message() const;
    };

    explicit DatabaseCheck(QString path) : m_path(std::move(path)) {}
    DatabaseCheck(const DatabaseCheck &) = delete;
    DatabaseCheck &operator=(const DatabaseCheck &) = delete;

    Result run();
    // From any thread: a running check stops soon and comes back cancelled.
    void cancel();

    static Result quickCheck(const QString &path) { return DatabaseCheck(path).run(); }

private:
    QStringList problems();

    QString m_path;
    std::mutex m_mutex; // guards m_connection and m_cancelled against cancel()
    sqlite3 *m_connection = nullptr;
    bool m_cancelled = false;
};
