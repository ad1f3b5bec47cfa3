#include "data/Database.h"

#include "data/Money.h"

#include <QFileInfo>
#include <algorithm>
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

// What the operator is told of a failed statement: known SQLite failures in words, the rest
// with SQLite's own text for whoever looks into it.
DatabaseError failure(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    const QString text = describe(error);
    if (ok) {
        const QString known = DatabaseError::textOfSqliteCode(code);
        if (!known.isEmpty())
            return DatabaseError(known);
    }
    if (text.contains(QStringLiteral("pattern too complex")))
        return DatabaseError(QStringLiteral("查询条件的文字太长 (最多约 50000 个字符), 请缩短后再试"));
    if (text.contains(QStringLiteral("Expression tree is too large")))
        return DatabaseError(QStringLiteral("查询条件太多 (最多约 1000 个), 请减少后再试"));
    if (text.contains(QStringLiteral("integer overflow")))
        return MoneyOverflow();
    return DatabaseError(QStringLiteral("数据库操作失败: %1").arg(text));
}

} // namespace

Database::Database(const QString &path, OpenMode mode)
    : m_path(path), m_connectionName(nextConnectionName()) {
    if (mode == OpenMode::Existing && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("找不到数据库文件: %1").arg(path));

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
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

void Database::setBusyTimeout(int milliseconds) {
    exec(QStringLiteral("pragma busy_timeout = %1").arg(std::max(0, milliseconds)));
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw failure(query.lastError());
    return query;
}

QSqlQuery Database::prepare(const QString &sql) {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError());
    return query;
}

void Database::run(QSqlQuery &prepared, const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, values.at(i));
    if (!prepared.exec())
        throw failure(prepared.lastError());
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

QString DatabaseError::textOfSqliteCode(int primaryCode) {
    switch (primaryCode) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("账套正被其他程序使用,请稍后再试");
    case 8: // SQLITE_READONLY
        return QStringLiteral("账套文件只能读不能写 (文件或文件夹是只读的), 操作未完成");
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写账套文件出错 (磁盘或网络故障), 操作未完成");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("账套文件已损坏, 操作未完成; 请用备份恢复");
    case 13: // SQLITE_FULL
        return QStringLiteral("磁盘已满, 操作未完成");
    default:
        return {};
    }
}
