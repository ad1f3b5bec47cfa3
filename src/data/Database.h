// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One open account set or index: an SQLite file, or a schema of a PostgreSQL server. Every
// statement is prepared and every value bound; failures throw DatabaseError. Not copyable: it
// owns its Qt connection.
class Database {
public:
    enum class Engine { File, Server };

    // How long a statement waits for another program's write lock before it gives up and
    // says so ("账套正被其他程序使用,请稍后再试").
    static constexpr int kBusyTimeoutMs = 3000;

    enum class OpenMode { Existing, CreateIfMissing };

    Database(const QString &path, OpenMode mode);
    // A connection to a PostgreSQL server (a libpq URI; the password comes from libpq's own
    // means, ~/.pgpass or PGPASSWORD) whose statements work in `schema`.
    static std::unique_ptr<Database> connectServer(const QString &uri, const QString &schema);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file, or for a server connection "URI 中的 schema" for messages.
    const QString &path() const { return m_path; }
    Engine engine() const { return m_engine; }
    bool onServer() const { return m_engine == Engine::Server; }
    // The server schema; empty for a file.
    const QString &schemaName() const { return m_schema; }
    const QString &serverUri() const { return m_serverUri; }
    // How long this connection waits for another's write lock (kBusyTimeoutMs by default).
    void setBusyTimeout(int milliseconds);
    // Another connection to the same books, for a read on another thread (create and use it
    // there). It sees what is committed, not this connection's open transaction.
    std::unique_ptr<Database> connectAgain() const;
    bool inTransaction() const { return m_savepointDepth > 0; }
    // Long reads that follow an index jump about the table: mapped pages spare a system call
    // and a copy each. Nothing on a server.
    void mapForReading();

    // Runs a statement with '?' placeholders (QSQLITE rejects Chinese placeholder names).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A long read whose rows come as they are read, also from a server; no other statement
    // may run on this connection until the query is done with.
    QSqlQuery stream(const QString &sql, const QVariantList &values = {});
    // A statement prepared once and run many times (bulk writes).
    QSqlQuery prepare(const QString &sql);
    static void run(QSqlQuery &prepared, const QVariantList &values);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    bool exists(const QString &sql, const QVariantList &values = {});

    bool hasTable(const QString &table);
    // A table's columns as the file or server has them now.
    QStringList columnsOf(const QString &table);
    int userVersion();
    void setUserVersion(int version);

    // The SQLite connection under the Qt one, for RowReader and RowWriter; files only.
    sqlite3 *handle();
    // A statement prepared straight on the file's connection, for the caller to step and
    // finalise; a failure throws DatabaseError.
    sqlite3_stmt *prepareDirect(const QString &sql);

    // SQLite's planner hints, where a statement needs them; a server plans without them.
    // " indexed by <index> " after a table, and a column kept off its index ("+column").
    QString indexedBy(const QString &index) const;
    QString unindexed(const QString &column) const;

    // A name made safe to stand in SQL as an identifier ("名称").
    static QString quotedIdentifier(const QString &name);
    // The words libpq takes for a connection URI; nullopt when it is not a valid one.
    static std::optional<QString> connectOptionsOf(const QString &uri);
    // A connection URI as it may be shown: any password in it left out.
    static QString withoutPassword(const QString &uri);

    // A bound NULL for an absent code; stored codes are never empty texts.
    static QVariant textOrNull(const QString &text);

private:
    Database() = default;
    QSqlQuery execute(const QString &sql, const QVariantList &values, bool forwardOnly);
    void openServer(const QString &uri, const QString &schema);
    // The session's settings on a (new) server connection.
    void setUpServerSession();
    // A failed server statement: a lost connection is remembered, so the next statement
    // outside a transaction connects again; what the operator is told is returned.
    DatabaseError serverFailure(const QSqlError &error);
    // Before a server statement: connects again after a lost connection, once no transaction
    // of the old one is still open (its work is gone; it must end before anything else runs).
    void reconnectIfLost();

    friend class Transaction;
    Engine m_engine = Engine::File;
    QString m_serverUri;
    QString m_schema;
    int m_savepointDepth = 0;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    bool m_connectionLost = false;

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
};
