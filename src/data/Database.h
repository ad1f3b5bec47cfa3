#pragma once

#include "data/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

// One open SQLite file. Every statement is prepared and every value bound; failures
// throw DatabaseError. Not copyable: it owns its Qt connection.
class Database {
public:
    // How long a statement waits for another program's write lock before it gives up and
    // says so ("账套正被其他程序使用,请稍后再试").
    static constexpr int kBusyTimeoutMs = 3000;

    enum class OpenMode { Existing, CreateIfMissing };

    Database(const QString &path, OpenMode mode);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    // How long this connection waits for another's write lock (kBusyTimeoutMs by default).
    void setBusyTimeout(int milliseconds);

    // Runs a statement with '?' placeholders (QSQLITE rejects Chinese placeholder names).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // A statement prepared once and run many times (bulk writes).
    QSqlQuery prepare(const QString &sql);
    static void run(QSqlQuery &prepared, const QVariantList &values);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    bool exists(const QString &sql, const QVariantList &values = {});

    bool hasTable(const QString &table);
    int userVersion();
    void setUserVersion(int version);

    // The SQLite connection under the Qt one, for RowReader.
    sqlite3 *handle();

    // A bound NULL for an absent code; stored codes are never empty texts.
    static QVariant textOrNull(const QString &text);

private:
    friend class Transaction;
    int m_savepointDepth = 0;

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
};
