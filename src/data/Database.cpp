// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"

#include "data/Money.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <sqlite3.h>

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

// A server's SQLSTATE the operator can act on, in words; empty for the others.
QString textOfServerState(const QString &state) {
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001") || state == QLatin1String("57014"))
        return DatabaseError::textOfSqliteCode(5);
    if (state == QLatin1String("25006"))
        return QStringLiteral("数据库服务器只允许读取, 操作未完成");
    if (state == QLatin1String("53100"))
        return DatabaseError::textOfSqliteCode(13);
    if (state == QLatin1String("42501"))
        return QStringLiteral("数据库服务器拒绝了操作 (权限不足), 操作未完成");
    return {};
}

const QString kConnectionLost =
    QStringLiteral("与数据库服务器的连接中断, 操作未完成; 请检查网络后重新登录");

// libpq reports a socket gone without an SQLSTATE; the server's own goodbyes carry 08 or 57P.
bool isLostConnection(const QSqlError &error) {
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return true;
    return state.isEmpty() && error.type() != QSqlError::NoError;
}

// What the operator is told of a failed statement: known failures in words, the rest with the
// engine's own text for whoever looks into it.
DatabaseError failure(const QSqlError &error, Database::Engine engine) {
    if (engine == Database::Engine::Server) {
        if (isLostConnection(error))
            return DatabaseError(kConnectionLost);
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("22003"))
            return MoneyOverflow();
        const QString known = textOfServerState(state);
        if (!known.isEmpty())
            return DatabaseError(known);
        return DatabaseError(QStringLiteral("数据库操作失败: %1").arg(describe(error)));
    }
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    const QString text = describe(error);
    if (ok) {
        const QString known = DatabaseError::textOfSqliteCode(code);
        if (!known.isEmpty())
            return DatabaseError(known);
    }
    if (text.contains(QStringLiteral("pattern too complex")))
        return DatabaseError(
            QStringLiteral("查询条件的文字太长 (最多约 50000 个字符), 请缩短后再试"));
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

std::unique_ptr<Database> Database::connectServer(const QString &uri, const QString &schema) {
    std::unique_ptr<Database> db(new Database);
    db->openServer(uri, schema);
    return db;
}

void Database::openServer(const QString &uri, const QString &schema) {
    m_engine = Engine::Server;
    m_serverUri = uri;
    m_schema = schema;
    m_connectionName = nextConnectionName();
    m_path = QStringLiteral("%1 中的 %2").arg(withoutPassword(uri), schema);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DatabaseError(QStringLiteral("缺少 Qt 的 PostgreSQL 驱动 (libqt6sql6-psql), "
                                           "无法连接数据库服务器"));
    const std::optional<QString> options = connectOptionsOf(uri);
    if (!options)
        throw DatabaseError(
            QStringLiteral(
                "数据库服务器的地址 %1 不是有效的 URI (应如 postgresql://用户@主机/数据库)")
                .arg(withoutPassword(uri)));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    // The password stays with libpq's own means (~/.pgpass, PGPASSWORD) unless the URI
    // itself carries one; the program never stores or shows it.
    m_db.setConnectOptions(*options);
    // Sums of cents come back as exact numbers, not doubles.
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open()) {
        const QString reason = describe(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(QStringLiteral("无法连接数据库服务器 %1: %2")
                                .arg(withoutPassword(uri), reason.trimmed()));
    }
    setUpServerSession();
}

void Database::setUpServerSession() {
    exec(QStringLiteral("set client_min_messages = warning"));
    exec(QStringLiteral("set search_path to ") + quotedIdentifier(m_schema));
    setBusyTimeout(m_busyTimeoutMs);
}

DatabaseError Database::serverFailure(const QSqlError &error) {
    if (isLostConnection(error))
        m_connectionLost = true;
    return failure(error, m_engine);
}

void Database::reconnectIfLost() {
    if (!m_connectionLost && m_db.isOpen())
        return;
    if (m_savepointDepth > 0)
        throw DatabaseError(kConnectionLost);
    m_db.close();
    if (!m_db.open())
        throw DatabaseError(kConnectionLost);
    m_connectionLost = false;
    try {
        setUpServerSession();
    } catch (const DatabaseError &) {
        m_connectionLost = true;
        throw;
    }
}

// Qt's driver takes libpq's "key=value" words, not a URI: the URI's parts become those words,
// each value quoted as libpq quotes (so no part can add a word of its own).
std::optional<QString> Database::connectOptionsOf(const QString &uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")))
        return std::nullopt;
    QList<std::pair<QString, QString>> words;
    if (!url.host().isEmpty())
        words.append({QStringLiteral("host"), url.host()});
    if (url.port() > 0)
        words.append({QStringLiteral("port"), QString::number(url.port())});
    if (!url.userName().isEmpty())
        words.append({QStringLiteral("user"), url.userName()});
    if (!url.password().isEmpty())
        words.append({QStringLiteral("password"), url.password()});
    const QString database = url.path().mid(1);
    if (!database.isEmpty())
        words.append({QStringLiteral("dbname"), database});
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        words.append({item.first, item.second});
    // A server or network gone silent is noticed within about 30 s instead of never: TCP
    // keepalives while waiting for an answer, and a limit on unacknowledged sends. The URI
    // may set each otherwise.
    const QList<std::pair<QString, QString>> defaults = {
        {QStringLiteral("connect_timeout"), QStringLiteral("10")},
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QStringLiteral("10")},
        {QStringLiteral("keepalives_interval"), QStringLiteral("5")},
        {QStringLiteral("keepalives_count"), QStringLiteral("3")},
        {QStringLiteral("tcp_user_timeout"), QStringLiteral("30000")},
    };
    for (const auto &word : defaults) {
        if (!QUrlQuery(url).hasQueryItem(word.first))
            words.append(word);
    }
    QStringList options;
    static const QRegularExpression key(QStringLiteral("^[a-z_]+$"));
    for (const auto &[name, value] : words) {
        // Qt's driver splits the words at ';'.
        if (!key.match(name).hasMatch() || value.contains(QLatin1Char(';')))
            return std::nullopt;
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        options << QStringLiteral("%1='%2'").arg(name, quoted);
    }
    return options.join(QLatin1Char(';'));
}

QString Database::indexedBy(const QString &index) const {
    return onServer() ? QStringLiteral(" ") : QStringLiteral(" indexed by %1 ").arg(index);
}

QString Database::unindexed(const QString &column) const {
    return onServer() ? column : QLatin1Char('+') + column;
}

QString Database::quotedIdentifier(const QString &name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Database::withoutPassword(const QString &uri) {
    // postgresql://user:secret@host/... shows as postgresql://user@host/..., whatever the case
    // of the scheme and wherever the last '@' of the host part is.
    static const QRegularExpression inAuthority(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^:/@?#]*):[^/?#]*@"));
    // ...?password=secret and passfile=path among the query's words show as "***".
    static const QRegularExpression inQuery(QStringLiteral("([?&](?:password|passfile)=)[^&#]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString shown = uri;
    shown.replace(inAuthority, QStringLiteral("\\1@"));
    shown.replace(inQuery, QStringLiteral("\\1***"));
    return shown;
}

Database::~Database() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::setBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = milliseconds;
    // Our own integer; neither statement takes bound parameters.
    if (onServer()) {
        // Zero would mean no limit to the server; the least wait is one millisecond.
        exec(QStringLiteral("set lock_timeout = %1").arg(std::max(1, milliseconds)));
        return;
    }
    exec(QStringLiteral("pragma busy_timeout = %1").arg(std::max(0, milliseconds)));
}

// Qt's server driver reads a forward-only query row by row and drops the rest when another
// statement runs meanwhile; the program reads lines while it looks names up, so on a server
// each result comes whole unless the caller asks for a stream.
QSqlQuery Database::exec(const QString &sql, const QVariantList &values) {
    return execute(sql, values, !onServer());
}

QSqlQuery Database::stream(const QString &sql, const QVariantList &values) {
    return execute(sql, values, true);
}

QSqlQuery Database::execute(const QString &sql, const QVariantList &values, bool forwardOnly) {
    if (onServer())
        reconnectIfLost();
    const auto fail = [&](const QSqlQuery &query) {
        return onServer() ? serverFailure(query.lastError()) : failure(query.lastError(), m_engine);
    };
    QSqlQuery query(m_db);
    query.setForwardOnly(forwardOnly);
    // The server prepares only queries and changes of rows; statements without values (set,
    // begin, create, savepoint) go to it as they are, which also saves a round trip.
    if (onServer() && values.isEmpty()) {
        if (!query.exec(sql))
            throw fail(query);
        return query;
    }
    if (!query.prepare(sql))
        throw fail(query);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw fail(query);
    return query;
}

QSqlQuery Database::prepare(const QString &sql) {
    if (onServer())
        reconnectIfLost();
    QSqlQuery query(m_db);
    query.setForwardOnly(!onServer());
    if (!query.prepare(sql))
        throw onServer() ? serverFailure(query.lastError()) : failure(query.lastError(), m_engine);
    return query;
}

void Database::run(QSqlQuery &prepared, const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, values.at(i));
    if (!prepared.exec()) {
        const bool server =
            prepared.driver() && prepared.driver()->dbmsType() == QSqlDriver::PostgreSQL;
        throw failure(prepared.lastError(), server ? Engine::Server : Engine::File);
    }
}

std::unique_ptr<Database> Database::connectAgain() const {
    if (onServer())
        return connectServer(m_serverUri, m_schema);
    auto again = std::make_unique<Database>(m_path, OpenMode::Existing);
    again->mapForReading();
    return again;
}

void Database::mapForReading() {
    if (!onServer())
        exec(QStringLiteral("pragma mmap_size = 536870912"));
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) {
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::exists(const QString &sql, const QVariantList &values) {
    QSqlQuery query = exec(sql, values);
    return query.next();
}

QStringList Database::columnsOf(const QString &table) {
    // The record of a query that reads no row: either engine lists the columns alike.
    const QSqlRecord record =
        exec(QStringLiteral("select * from %1 where 1=0").arg(table)).record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

bool Database::hasTable(const QString &table) {
    if (onServer())
        return exists(QStringLiteral("select 1 from information_schema.tables where "
                                     "table_schema=? and table_name=?"),
                      {m_schema, table});
    return exists(QStringLiteral("select 1 from sqlite_master where type='table' and name=?"),
                  {table});
}

// A server schema keeps its version in a one-row table of its own.
int Database::userVersion() {
    if (onServer())
        return hasTable(QStringLiteral("版本"))
                   ? scalar(QStringLiteral("select 版本 from 版本")).toInt()
                   : 0;
    return scalar(QStringLiteral("pragma user_version")).toInt();
}

void Database::setUserVersion(int version) {
    if (onServer()) {
        exec(QStringLiteral("create table if not exists 版本 (版本 integer)"));
        exec(QStringLiteral("delete from 版本"));
        exec(QStringLiteral("insert into 版本 (版本) values (?)"), {version});
        return;
    }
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

sqlite3_stmt *Database::prepareDirect(const QString &sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle(), text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        DatabaseError::throwSqlite(handle(), QStringLiteral("数据库操作失败"));
    return statement;
}

void DatabaseError::throwSqlite(sqlite3 *connection, const QString &what) {
    const QString known = textOfSqliteCode(sqlite3_errcode(connection) & 0xff);
    if (!known.isEmpty())
        throw DatabaseError(known);
    throw DatabaseError(
        QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(connection))));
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
