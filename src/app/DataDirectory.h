// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps its files: index.db (the list of account sets), one
// <数据库名称>.db per account set, and template/template.db that new ones are copied from.
class DataDirectory {
public:
    explicit DataDirectory(QString root);

    // The per-user application data folder.
    static QString defaultRoot();

    const QString &root() const { return m_root; }
    QString indexPath() const;
    QString templatePath() const;
    // Throws DatabaseError when the name would lead out of this folder ("../x", "a/b", an
    // absolute path): index.db is an ordinary file that anyone may have edited, and its
    // names decide which files are opened, copied and deleted.
    QString accountSetPath(const QString &databaseName) const;
    // Whether <databaseName>.db is a file directly in this folder.
    bool holdsAccountSet(const QString &databaseName) const;

private:
    QString m_root;
};
