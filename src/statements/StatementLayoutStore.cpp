// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementLayoutStore.h"

#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"

// The column list and table name come from the fixed StatementFormat and are spliced into the SQL
// text. Rows come back in rowid order, the order in which save inserted them. Every cell is read
// as text, so a NULL value becomes an empty string.
QList<QStringList> StatementLayoutStore::load(StatementKind kind) {
    const StatementFormat &format = StatementFormat::of(kind);
    QSqlQuery query = m_db.exec(QStringLiteral("select %1 from %2 order by rowid")
                                    .arg(format.columns.join(QStringLiteral(", ")), format.table));
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < format.columns.size(); ++c)
            row << query.value(c).toString();
        rows << row;
    }
    return rows;
}

// Builds one "?" placeholder per layout column. The delete, every insert and the log entry all sit
// between the Transaction and commit(), so a failure at any step leaves the old rows in place, as
// the header states.
void StatementLayoutStore::save(StatementKind kind, const QList<QStringList> &rows,
                                const Operator &by) {
    const StatementFormat &format = StatementFormat::of(kind);
    QStringList marks;
    for (int c = 0; c < format.columns.size(); ++c)
        marks << QStringLiteral("?");
    Transaction transaction(m_db);
    m_db.exec(QStringLiteral("delete from ") + format.table);
    QSqlQuery insert =
        m_db.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(format.table, format.columns.join(QStringLiteral(", ")),
                              marks.join(QLatin1Char(','))));
    for (const QStringList &row : rows) {
        QVariantList values;
        for (int c = 0; c < format.columns.size(); ++c)
            values << (c < row.size() ? row.at(c) : QString());
        Database::run(insert, values);
    }
    // The log entry records the number of rows saved, for example "12 行", and names the layout
    // table as the changed part.
    OperationLog::append(m_db, by, QStringLiteral("保存报表格式"), format.table,
                         QStringLiteral("%1 行").arg(rows.size()), ChangedParts{format.table});
    transaction.commit();
}
