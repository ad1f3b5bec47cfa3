// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/BooksCopy.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace booksCopy {

namespace {

// Rows per insert: few statements, well within both engines' limits on bound values.
constexpr int kBatchRows = 200;
// Rows per read, so a server's large table is never held whole in memory.
constexpr int kReadRows = 20000;

// Builds one insert for `rows` rows with a "?" for each column of each row; for example, table t
// with columns rowid and a and rows 2 gives "insert into t (rowid, a) values (?,?),(?,?)".
QString insertSql(const QString &table, const QStringList &columns, int rows) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << one;
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(table, columns.join(QStringLiteral(", ")), all.join(QLatin1Char(',')));
}

// Collects rows' values in one flat list and writes them kBatchRows at a time through the
// statement prepared once; rows not yet written stay in m_values until flush is called, so the
// caller must flush after the last add.
class BatchInsert {
public:
    BatchInsert(Database &db, const QString &table, const QStringList &columns)
        : m_db(db), m_table(table), m_columns(columns),
          m_full(db.prepare(insertSql(table, columns, kBatchRows))) {}

    // Values are bound by position, so `row` must hold one value per column, in the order of the
    // columns given to the constructor.
    void add(const QVariantList &row) {
        m_values << row;
        if (++m_rows == kBatchRows)
            flush();
    }

    void flush() {
        if (m_rows == 0)
            return;
        // A full batch reuses the prepared m_full; a short tail gets a statement sized to it. For
        // example, 450 rows are written as 200 and 200 from add, then 50 from the final flush.
        if (m_rows == kBatchRows)
            Database::run(m_full, m_values);
        else
            m_db.exec(insertSql(m_table, m_columns, m_rows), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    Database &m_db;
    QString m_table;
    QStringList m_columns;
    QSqlQuery m_full;
    QVariantList m_values;
    int m_rows = 0;
};

// Only the progress total uses this count.
qint64 rowCount(Database &db, const QString &table) {
    return db.scalar(QStringLiteral("select count(*) from ") + table).toLongLong();
}

} // namespace

void copyTables(Database &from, Database &to, const Progress &progress) {
    const QStringList tables = schema::accountSetTables();
    qint64 total = 0;
    for (const QString &table : tables)
        total += rowCount(from, table);
    qint64 done = 0;
    for (const QString &table : tables) {
        // rowid leads the columns, so value(0) of each row is the key the next read continues
        // after, and the copy keeps each row's rowid.
        const QStringList columns = QStringList{QStringLiteral("rowid")} + schema::columnsOf(table);
        const QString read =
            QStringLiteral("select %1 from %2 where rowid > ? order by rowid limit %3")
                .arg(columns.join(QStringLiteral(", ")), table)
                .arg(kReadRows);
        BatchInsert insert(to, table, columns);
        // -1 lets the first read start below rowid 0.
        qint64 after = -1;
        for (bool more = true; more;) {
            QSqlQuery rows = from.exec(read, {after});
            int count = 0;
            while (rows.next()) {
                QVariantList values;
                for (int c = 0; c < columns.size(); ++c)
                    values << rows.value(c);
                after = rows.value(0).toLongLong();
                insert.add(values);
                ++count;
            }
            // Fewer than kReadRows rows means the table is done; exactly kReadRows asks once more,
            // so 40000 rows take reads of 20000, 20000 and 0.
            more = count == kReadRows;
            done += count;
            // Flushing after each read makes `done` count rows already handed to the target before
            // progress is reported.
            insert.flush();
            if (progress)
                progress(done, total);
        }
    }
}

void advanceServerRowids(Database &db) {
    for (const QString &table : schema::accountSetTables()) {
        // With is_called false, the next value the sequence gives is max(rowid) + 1, or 1 for an
        // empty table.
        db.exec(QStringLiteral("select setval(pg_get_serial_sequence(?, 'rowid'), "
                               "coalesce(max(rowid), 0) + 1, false) from %1")
                    .arg(table),
                {table});
    }
}

// A file's read transaction holds its shared lock: writers wait, so the reads see one state.
Snapshot::Snapshot(Database &db) : m_db(db) {
    // On a server, repeatable read keeps every later read of this transaction at the state of its
    // first read.
    m_db.exec(m_db.onServer()
                  ? QStringLiteral("begin transaction isolation level repeatable read read only")
                  : QStringLiteral("begin"));
}

Snapshot::~Snapshot() {
    try {
        // Committing in the destructor ends the snapshot however the scope is left; an error
        // escaping a destructor would end the program.
        m_db.exec(QStringLiteral("commit"));
    } catch (const DatabaseError &) {
        // Only reads were made; the server ends the transaction with the connection.
    }
}

} // namespace booksCopy
