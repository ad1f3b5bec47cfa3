// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/OperationLog.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;
class Session;

// What this desk has seen of each account set's operation log: the longest head, kept in a
// small file in the data folder, outside the books. A log shortened, rebuilt or recomputed
// since no longer holds that head, and is named. A witness never moves backwards: a shorter
// or different log does not overwrite it.
class ChainWitness {
public:
    explicit ChainWitness(QString path) : m_path(std::move(path)) {}
    // The witness of a data folder.
    static QString pathIn(const QString &dataRoot);
    // Which books an entry is about: the 数据库名称, or the schema of books on a server.
    static QString keyOf(const Session &session);
    static QString localKey(const QString &databaseName) { return databaseName; }
    static QString serverKey(const QString &schema) { return QStringLiteral("server:") + schema; }

    std::optional<OperationLogHead> seen(const QString &key) const;
    // What the books' log says against this desk's witness; empty when it still holds it.
    QStringList problems(Database &books, const QString &key) const;
    // Checks the books and, when their log holds what was seen, moves the witness to their
    // present head. `chainSound`: the whole chain was checked and found whole; a head read
    // from a broken chain is not taken. Returns the problems.
    QStringList checkAndRecord(Database &books, const QString &key, bool chainSound = true);

    // The text for a log that does not hold a head: `mine` for this desk's witness, otherwise
    // a head given by the operator (off a backup or a printed form).
    static QString mismatch(const OperationLogHead &anchor, bool mine);

private:
    void record(const QString &key, const OperationLogHead &head);

    QString m_path;
};

// A ".head.txt" beside a backup copy: the set, the time and the head of the copy's log, so
// the books can later be held against it (verify --head).
namespace headFile {

// Reads the head from the copy itself and writes it to `path`, as private as the copy.
// Returns what went wrong, or empty.
QString writeFor(const QString &copy, const QString &path, const QString &setName);
// The head a file written so holds.
std::optional<OperationLogHead> read(const QString &path);

} // namespace headFile
