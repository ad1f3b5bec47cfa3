#include "app/DataDirectory.h"

#include <QDir>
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

QString DataDirectory::accountSetPath(const QString &databaseName) const {
    return m_root + QLatin1Char('/') + databaseName + QStringLiteral(".db");
}
