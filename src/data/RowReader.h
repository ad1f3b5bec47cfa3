// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>

class Database;
struct sqlite3_stmt;
struct sqlite3_value;

// A forward read over a query's rows straight from SQLite, for the long reads of the
// ledgers, where converting every value through QVariant costs more than the read itself.
// Values are bound as Database::exec binds them; failures throw DatabaseError. On a server the
// rows come through a streamed Qt query: no other statement may use the connection meanwhile.
class RowReader {
public:
    RowReader(Database &db, const QString &sql, const QVariantList &values);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Steps to the next row; false after the last.
    bool next();
    // A NULL reads as an empty text or 0.
    QString text(int column) const;
    // The same text as UTF-8 without a copy on a file: valid until the next step.
    QByteArray utf8(int column) const;
    // Appends the same text to `out`; integers are written without SQLite's text copy.
    void appendUtf8(int column, std::string &out) const;
    double number(int column) const;
    Money money(int column) const;
    int integer(int column) const;

private:
    [[noreturn]] void fail(const QString &what) const;
    sqlite3_value *columnValue(int column) const;

    Database &m_db;
    sqlite3_stmt *m_statement = nullptr;
    std::optional<QSqlQuery> m_query; // on a server
};
