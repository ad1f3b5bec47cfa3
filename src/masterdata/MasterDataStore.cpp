// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/MasterDataStore.h"

#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/SqlText.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace {

using CellKind = MasterDataDefinition::CellKind;

} // namespace

// Trims the text, then accepts "1", "是", "√", and "true" or "y" in any case. For example " Y "
// gives true, while "yes", "0" or an empty text give false.
bool MasterDataStore::flagFromText(const QString &text) {
    const QString t = text.trimmed();
    return t == QStringLiteral("1") || t == QStringLiteral("是") || t == QStringLiteral("√") ||
           t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0;
}

// Fields follow the definition's column order, so query.value(i) in rowFrom matches columns.at(i).
QString MasterDataStore::selectSql() const {
    QStringList fields;
    for (const auto &column : m_definition.columns)
        fields << column.header;
    return QStringLiteral("select %1 from %2")
        .arg(fields.join(QLatin1Char(',')), m_definition.table);
}

// Check values become "1" or "0" from their integer value. loadedKey always gets one entry, so
// isLoaded() is true for every row read here, even one with an empty code.
MasterDataRow MasterDataStore::rowFrom(const QSqlQuery &query) const {
    MasterDataRow row;
    for (int i = 0; i < m_definition.columns.size(); ++i) {
        const QVariant value = query.value(i);
        if (m_definition.columns.at(i).kind == CellKind::Check)
            row.cells << (value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        else
            row.cells << value.toString();
    }
    row.loadedCode = row.cells.first();
    row.loadedKey = {row.loadedCode};
    return row;
}

// A search text matches the code or the second column, which is the name. eitherContains appends
// its bound values to values.
QList<MasterDataRow> MasterDataStore::load(const QString &search) const {
    const QString code = m_definition.codeField();
    const QString text = search.trimmed();
    QString sql = selectSql();
    QVariantList values;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" where ") +
               sqlText::eitherContains(code, m_definition.columns.at(1).header, text, values);
    }
    sql += QStringLiteral(" order by ") + code;

    QList<MasterDataRow> rows;
    QSqlQuery query = m_db.exec(sql, values);
    while (query.next()) {
        MasterDataRow row = rowFrom(query);
        // Markers number the rows by position after ordering by code, for example "1#", "2#",
        // "3#".
        row.marker = QString::number(rows.size() + 1) + QLatin1Char('#');
        rows.append(row);
    }
    return rows;
}

// Finds the stored row with the same trimmed code and checks each cell from column 2 on. An empty
// code, or a code not in the table, gives no match.
std::optional<MasterDataRow> MasterDataStore::storedMatch(const QStringList &cells) const {
    const QString code = cells.value(0).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_db.exec(
        selectSql() + QStringLiteral(" where %1=?").arg(m_definition.codeField()), {code});
    if (!query.next())
        return std::nullopt;
    MasterDataRow stored = rowFrom(query);
    for (int i = 1; i < m_definition.columns.size(); ++i) {
        const QString given = cells.value(i).trimmed();
        // Only cells past the required ones may be left empty. For 科目 (3 required), an empty name
        // or category matches only an empty stored value.
        if (given.isEmpty() && i >= m_definition.requiredColumns)
            continue;
        // A check cell compares as a flag, so an imported "是" agrees with a stored "1".
        const bool agrees = m_definition.columns.at(i).kind == CellKind::Check
                                ? flagFromText(given) == (stored.cells.at(i) == QStringLiteral("1"))
                                : given == stored.cells.at(i).trimmed();
        if (!agrees)
            return std::nullopt;
    }
    return stored;
}

// Only the required columns count. A row with only optional cells filled is dropped before a save.
bool MasterDataStore::isBlank(const MasterDataRow &row) const {
    for (int i = 0; i < m_definition.requiredColumns; ++i) {
        if (!row.cell(i).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Gives one value per column in definition order, with text trimmed and checks as 1 or 0. This is
// the order insertSql binds.
QVariantList MasterDataStore::storedValues(const MasterDataRow &row) const {
    QVariantList values;
    for (int i = 0; i < m_definition.columns.size(); ++i) {
        if (m_definition.columns.at(i).kind == CellKind::Check)
            values << (flagFromText(row.cell(i)) ? 1 : 0);
        else
            values << row.cell(i).trimmed();
    }
    return values;
}

// The first pass checks every non-blank row before anything is written. An Incomplete result
// therefore leaves the table untouched and reports zero inserted and updated.
MasterDataStore::SaveReport MasterDataStore::save(const QList<MasterDataRow> &rows) {
    SaveReport report;
    for (int r = 0; r < rows.size(); ++r) {
        if (isBlank(rows.at(r)))
            continue;
        for (int i = 0; i < m_definition.requiredColumns; ++i) {
            if (rows.at(r).cell(i).trimmed().isEmpty())
                return {SaveResult::Incomplete, r, 0, 0, {}};
        }
    }

    const QString table = m_definition.table;
    const QString code = m_definition.codeField();
    QStringList fields;
    QStringList assignments;
    for (const auto &column : m_definition.columns) {
        fields << column.header;
        // The code is left out of the assignments. A "#" row updates its other columns only, and
        // the stored code never changes here.
        if (column.header != code)
            assignments << column.header + QStringLiteral("=?");
    }
    const QString countSql = QStringLiteral("select count(*) from %1 where %2=?").arg(table, code);
    const QString insertSql =
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, fields.join(QLatin1Char(',')),
                 QStringList(fields.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    const QString updateSql = QStringLiteral("update %1 set %2 where %3=?")
                                  .arg(table, assignments.join(QLatin1Char(',')), code);

    // One transaction for speed and for a clean roll-back on a database failure; a refused
    // duplicate still keeps the rows before it, as the operator is told.
    Transaction transaction(m_db);
    QStringList inserted;
    QStringList updated;
    for (int r = 0; r < rows.size(); ++r) {
        const MasterDataRow &row = rows.at(r);
        if (isBlank(row))
            continue;
        const QVariantList values = storedValues(row);
        if (row.marker == QStringLiteral("*")) {
            // Any stored row with this code refuses the insert. A code inserted earlier in this
            // same save counts too, so the second of two new rows with one code fails.
            if (m_db.scalar(countSql, {values.first()}).toDouble() > 1e-7) {
                report.result = SaveResult::Duplicate;
                report.failedRow = r;
                // Rows after the duplicate are not written. Those before it stay and are committed
                // below.
                break;
            }
            m_db.exec(insertSql, values);
            ++report.inserted;
            inserted << values.first().toString();
        } else if (row.marker == QStringLiteral("#")) {
            // The row changes the record it was loaded from, whatever its code cell shows.
            QVariantList bound = values.mid(1);
            // values.mid(1) drops the code so the bound values line up with the assignments. The
            // where clause then takes loadedCode, falling back to the code cell for a row that was
            // never loaded.
            bound << (row.loadedCode.isEmpty() ? values.first() : QVariant(row.loadedCode));
            m_db.exec(updateSql, bound);
            ++report.updated;
            updated << values.first().toString();
        }
    }
    // The log entry is written inside the same transaction, and only when at least one row was
    // inserted or updated.
    if (!inserted.isEmpty() || !updated.isEmpty())
        OperationLog::append(
            m_db, m_by, QStringLiteral("保存") + table, table,
            QStringLiteral("新增: %1; 修改: %2")
                .arg(inserted.join(QLatin1Char(',')), updated.join(QLatin1Char(','))),
            ChangedParts{table});
    transaction.commit();
    return report;
}

// Runs one query per reference and binds the code once per field. For 项目 that is, for example,
// "select 1 from 凭证 where 主项目编码=? or 次项目编码=? limit 1". A definition with no references never finds
// a code in use.
bool MasterDataStore::inUse(const QString &code) {
    for (const auto &reference : m_definition.references) {
        QStringList conditions;
        QVariantList values;
        for (const QString &field : reference.fields) {
            conditions << field + QStringLiteral("=?");
            values << code;
        }
        if (m_db.exists(QStringLiteral("select 1 from %1 where %2 limit 1")
                            .arg(reference.table, conditions.join(QStringLiteral(" or "))),
                        values))
            return true;
    }
    return false;
}

// Empty codes are skipped. The first code still in use stops the loop, and the codes deleted
// before it are logged and committed.
MasterDataStore::DeleteReport MasterDataStore::remove(const QStringList &codes) {
    DeleteReport report;
    const QString deleteSql = QStringLiteral("delete from %1 where %2=?")
                                  .arg(m_definition.table, m_definition.codeField());
    Transaction transaction(m_db);
    QStringList deleted;
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i);
        if (code.isEmpty())
            continue;
        if (inUse(code)) {
            report.result = DeleteResult::InUse;
            // removeRows builds one code per row, so this index is also the index of the selected
            // row.
            report.failedIndex = i;
            break;
        }
        m_db.exec(deleteSql, {code});
        ++report.deleted;
        deleted << code;
    }
    if (!deleted.isEmpty())
        OperationLog::append(m_db, m_by, QStringLiteral("删除") + m_definition.table,
                             m_definition.table, deleted.join(QLatin1Char(',')),
                             ChangedParts{m_definition.table});
    transaction.commit();
    return report;
}

MasterDataStore::DeleteReport MasterDataStore::removeRows(const QList<MasterDataRow> &rows) {
    QStringList codes;
    for (const MasterDataRow &row : rows)
        codes << (row.loadedCode.isEmpty() ? row.cell(0).trimmed() : row.loadedCode);
    return remove(codes);
}
