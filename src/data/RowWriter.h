// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

class Database;
struct sqlite3_stmt;

// Appends many rows to one table, a hundred to a statement: a month's posting chain writes
// tens of thousands. On a file the values go straight into SQLite, without a QVariant each;
// on a server through Qt. Failures throw DatabaseError; finish() writes what is pending.
class RowWriter {
public:
    // An integer, or a text as UTF-8.
    using Value = std::variant<qint64, QByteArray>;

    // The table and columns are the program's own names.
    RowWriter(Database &db, const QString &table, const QStringList &columns);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // The row's values in the order of the columns.
    void add(std::initializer_list<Value> row);
    void finish();

private:
    static constexpr int kRowsPerStatement = 100;
    QString insertOf(qsizetype rows) const;
    void writeToFile(qsizetype rows);
    void writeToServer(qsizetype rows);

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    std::vector<Value> m_pending;
    sqlite3_stmt *m_fullFileStatement = nullptr;
    std::optional<QSqlQuery> m_fullServerStatement;
};
