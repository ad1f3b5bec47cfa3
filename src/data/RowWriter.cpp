// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/RowWriter.h"

#include "data/Database.h"
#include "data/DatabaseError.h"

#include <memory>
#include <sqlite3.h>

RowWriter::RowWriter(Database &db, const QString &table, const QStringList &columns)
    : m_db(db), m_table(table), m_columns(columns) {
    // Reserves room for exactly one full batch of values, so the vector does not reallocate
    // between flushes.
    m_pending.reserve(size_t(kRowsPerStatement * columns.size()));
}

RowWriter::~RowWriter() {
    if (m_fullFileStatement)
        sqlite3_finalize(m_fullFileStatement);
}

// Builds a multi-row insert. For columns a and b and three rows it gives: insert into T (a, b)
// values (?,?),(?,?),(?,?). The table and column names are pasted in unquoted.
QString RowWriter::insertOf(qsizetype rows) const {
    const QStringList marks(m_columns.size(), QStringLiteral("?"));
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")),
             QStringList(rows, row).join(QLatin1Char(',')));
}

void RowWriter::add(std::initializer_list<Value> row) {
    m_pending.insert(m_pending.end(), row);
    // Each row must carry one value per column. The flush fires only when the pending count equals
    // exactly 100 rows' worth of values.
    if (m_pending.size() == size_t(kRowsPerStatement * m_columns.size()))
        finish();
}

void RowWriter::finish() {
    // A batch below full size is written only here. The destructor does not call finish(), so
    // callers must.
    const qsizetype rows = qsizetype(m_pending.size()) / m_columns.size();
    if (rows == 0)
        return;
    if (m_db.onServer())
        writeToServer(rows);
    else
        writeToFile(rows);
    m_pending.clear();
}

void RowWriter::writeToFile(qsizetype rows) {
    const bool full = rows == kRowsPerStatement;
    // The full-size statement is prepared once and kept. It is reset after each step and rebound
    // for the next batch.
    if (full && !m_fullFileStatement)
        m_fullFileStatement = m_db.prepareDirect(insertOf(rows));
    // The last, shorter statement is prepared for its one use.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> once(
        full ? nullptr : m_db.prepareDirect(insertOf(rows)), sqlite3_finalize);
    sqlite3_stmt *statement = full ? m_fullFileStatement : once.get();
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const int index = int(i) + 1;
        int bound = SQLITE_OK;
        if (const auto *number = std::get_if<qint64>(&m_pending[i])) {
            bound = sqlite3_bind_int64(statement, index, *number);
        } else {
            // Bound without a copy: the texts stay pending until the step is done.
            const QByteArray &text = std::get<QByteArray>(m_pending[i]);
            // Binding without a copy relies on m_pending staying unchanged until finish() clears
            // it, which happens after the step.
            bound = sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                      SQLITE_STATIC);
        }
        if (bound != SQLITE_OK)
            DatabaseError::throwSqlite(m_db.handle(), QStringLiteral("数据库操作失败"));
    }
    if (sqlite3_step(statement) != SQLITE_DONE)
        DatabaseError::throwSqlite(m_db.handle(), QStringLiteral("写入数据失败"));
    sqlite3_reset(statement);
}

void RowWriter::writeToServer(qsizetype rows) {
    QVariantList values;
    values.reserve(qsizetype(m_pending.size()));
    for (const Value &value : m_pending) {
        if (const auto *number = std::get_if<qint64>(&value))
            values << *number;
        else
            values << QString::fromUtf8(std::get<QByteArray>(value));
    }
    // A partial batch runs once through exec; a full batch reuses the cached prepared query.
    if (rows < kRowsPerStatement) {
        m_db.exec(insertOf(rows), values);
        return;
    }
    if (!m_fullServerStatement)
        m_fullServerStatement = m_db.prepare(insertOf(rows));
    Database::run(*m_fullServerStatement, values);
}
