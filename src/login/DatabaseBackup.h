// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Copies the logged-in account set's database and the index into the backup folders with
// SQLite's online backup, so each copy is consistent even while the program has the files
// open. Each copy replaces the earlier copy of the same file; other files stay. A damaged
// file is not copied at all: its copy would replace the last sound backup, the one thing
// left to restore the books from.
class Database;

class DatabaseBackup {
public:
    struct FolderOutcome {
        QString folder;
        QString error; // empty when both copies were written
        bool written() const { return error.isEmpty(); }
    };

    struct Report {
        QStringList files; // the file names each folder receives
        std::vector<FolderOutcome> folders;
        QString damage; // what the quick check found wrong; then no folder was written
        bool complete() const;
        // Names every folder written and every folder that failed, with the reason.
        QString message() const;
    };

    DatabaseBackup(const DataDirectory &directory, QStringList folders)
        : m_directory(directory), m_folders(std::move(folders)) {}

    // "mybake" in the data directory, "../mybake" from the working folder and, on Windows,
    // D:\mybake when drive D exists; elsewhere ~/mybake.
    static QStringList defaultFolders(const DataDirectory &directory);

    Report run(const QString &databaseName) const;
    // For books on a server: a file of them as of one moment, "<数据库名称>.db", which the
    // program opens like any account set; the local index is not involved.
    Report runFromServer(Database &books, const QString &databaseName) const;

private:
    QString checkFolder(const QString &folder, const QString &databaseName) const;
    std::vector<FolderOutcome>
    eachFolder(const std::function<QString(const QString &folder)> &backUp) const;
    QString backUpInto(const QString &folder, const QString &databaseName) const;

    const DataDirectory &m_directory;
    QStringList m_folders;
};
