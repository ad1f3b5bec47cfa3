// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataDirectory.h"

// Header only: the error the callers of accountSetPath already catch and show.
#include "data/DatabaseError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DataDirectory::DataDirectory(QString root) : m_root(QDir::cleanPath(std::move(root))) {}

QString DataDirectory::defaultRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DataDirectory::indexPath() const {
    return m_root + QStringLiteral("/index.db");
}

QString DataDirectory::templatePath() const {
    return m_root + QStringLiteral("/template/template.db");
}

bool DataDirectory::holdsAccountSet(const QString &databaseName) const {
    if (databaseName.isEmpty() || databaseName == QStringLiteral(".") ||
        databaseName == QStringLiteral("..") || databaseName.contains(QLatin1Char('/')) ||
        databaseName.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(databaseName))
        return false;
    // What is left could only leave the folder through a form the checks above miss.
    const QFileInfo joined(QDir(m_root).absoluteFilePath(databaseName + QStringLiteral(".db")));
    return QDir::cleanPath(joined.absolutePath()) == QDir::cleanPath(QDir(m_root).absolutePath());
}

QString DataDirectory::accountSetPath(const QString &databaseName) const {
    if (!holdsAccountSet(databaseName))
        throw DatabaseError(
            QStringLiteral("账套列表中的数据库名称“%1”不是本数据目录中的文件, 拒绝打开")
                .arg(databaseName));
    return m_root + QLatin1Char('/') + databaseName + QStringLiteral(".db");
}
