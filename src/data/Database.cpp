#include "data/Database.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cstring>

namespace {

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("qorvan-%1").arg(++counter);
}

QString describe(const QSqlError &error) {
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

} // namespace

Database::Database(const QString &path, OpenMode mode)
    : m_path(path), m_connectionName(nextConnectionName()) {
    if (mode == OpenMode::Existing && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("找不到数据库文件: %1").arg(path));

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const QString reason = describe(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("无法打开数据库文件 %1: %2").arg(path, reason));
    }
    // SQLite opens any file lazily; reading the schema tells a database from other files.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString reason = describe(probe.lastError());
        probe = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(
            QStringLiteral("文件 %1 不是有效的数据库文件, 可能已损坏: %2").arg(path, reason));
    }
}

Database::~Database() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(QStringLiteral("数据库操作失败: %1").arg(describe(query.lastError())));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(QStringLiteral("数据库操作失败: %1").arg(describe(query.lastError())));
    return query;
}

QSqlQuery Database::prepare(const QString &sql) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(QStringLiteral("数据库操作失败: %1").arg(describe(query.lastError())));
    return query;
}

void Database::run(QSqlQuery &prepared, const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, values.at(i));
    if (!prepared.exec())
        throw DatabaseError(
            QStringLiteral("数据库操作失败: %1").arg(describe(prepared.lastError())));
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) {
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::exists(const QString &sql, const QVariantList &values) {
    QSqlQuery query = exec(sql, values);
    return query.next();
}

bool Database::hasTable(const QString &table) {
    return exists(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"),
                  {table});
}

int Database::userVersion() {
    return scalar(QStringLiteral("pragma user_version")).toInt();
}

void Database::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is our own integer.
    exec(QStringLiteral("pragma user_version = %1").arg(version));
}

QVariant Database::textOrNull(const QString &text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

sqlite3 *Database::handle() {
    const QVariant handle = m_db.driver()->handle();
    if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData()))
            return connection;
    }
    throw DatabaseError(QStringLiteral("数据库连接不可用: %1").arg(m_path));
}
