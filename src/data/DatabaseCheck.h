// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class QTemporaryDir;
struct sqlite3;

// SQLite's quick check of a database file (pragma quick_check: every page and record well
// formed, every b-tree in order; it does not compare index entries with their rows, which
// the full integrity check would, at many times the cost). It runs on a read-only connection
// of its own, so it can run beside the program's connection and on another thread; it
// changes nothing.
//
// A file beside which a cut-off command left a hot journal is not damaged: SQLite rolls the
// journal back on the next write-capable open, which a read-only connection cannot do. The
// check then copies the file and its journal to a folder of its own, lets SQLite roll the copy
// back and checks that; the file itself stays as it is.
class DatabaseCheck {
public:
    struct Result {
        QString path;
        QStringList problems; // SQLite's own lines, or why the file could not be read
        bool cancelled = false;
        // A hot journal was found: what was checked is the copy rolled back in copyFolder.
        bool interrupted = false;
        QString checkedPath; // the file whose contents were checked: path or that copy
        std::shared_ptr<QTemporaryDir> copyFolder;
        bool ok() const { return problems.isEmpty() && !cancelled; }
        // "账套完好", or what is wrong with the file and what to do.
        QString message() const;
    };

    // What the operator is told when the check read the rolled-back copy.
    static QString interruptedText();

    explicit DatabaseCheck(QString path) : m_path(std::move(path)) {}
    DatabaseCheck(const DatabaseCheck &) = delete;
    DatabaseCheck &operator=(const DatabaseCheck &) = delete;

    Result run();
    // From any thread: a running check stops soon and comes back cancelled.
    void cancel();

    static Result quickCheck(const QString &path) { return DatabaseCheck(path).run(); }

private:
    QStringList problems(Result &result);
    // SQLite's lines for one file opened with `flags`; *hotJournal tells a read-only
    // connection's refusal to roll a journal back.
    QStringList quickCheckOf(const QString &path, int flags, bool *hotJournal);

    QString m_path;
    std::mutex m_mutex; // guards m_connection and m_cancelled against cancel()
    sqlite3 *m_connection = nullptr;
    bool m_cancelled = false;
};
