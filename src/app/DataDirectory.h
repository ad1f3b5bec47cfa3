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
    QString accountSetPath(const QString &databaseName) const;

private:
    QString m_root;
};
