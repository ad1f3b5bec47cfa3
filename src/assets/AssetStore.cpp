// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetStore.h"

#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <iterator>
#include <optional>

namespace {

// An asset card's rows of depreciation and workload go with it.
ChangedParts assetTables() {
    // Passed with every logged save or delete as the tables the change reaches, so rows of 折旧 and
    // 工作量 count as touched along with the card.
    return {QStringLiteral("资产"), QStringLiteral("折旧"), QStringLiteral("工作量")};
}

// Amounts are stored in cents; numbers (quantities, months, rates) as they are.
enum class Kind { Text, Amount, Number, Integer, Date };

// One grid column of a layout: its header, the 资产 column it maps to, how its text is parsed and
// stored, whether a row lacking it is refused, and whether save() still writes it once isUsed()
// reports the asset.
struct Field {
    const char *header;
    const char *column;
    Kind kind;
    bool required;
    bool keptWhenUsed; // still saved once vouchers or depreciation use the asset
};

// Array order is grid order: field index i is grid column i+1, so 折旧码 at index 6 is the column 7
// that methodColumn(List) returns.
const Field kListFields[] = {
    {"资产编码", "资产编码", Kind::Text, true, true},
    {"资产名称", "资产名称", Kind::Text, false, true},
    {"计量单位", "计量单位", Kind::Text, false, true},
    {"数量", "数量", Kind::Number, false, true},
    {"总月份/工作量", "总月份工作量", Kind::Number, true, false},
    {"残值率", "残值率", Kind::Number, false, false},
    {"折旧码", "折旧码", Kind::Integer, true, false},
    {"备注", "备注", Kind::Text, false, true},
};

// The opening layout adds the entry date and the opening values; 入账日期 sits at index 4 (grid column
// 5) and 折旧码 at index 10 (grid column 11), the positions dateColumn and methodColumn hard-code.
const Field kOpeningFields[] = {
    {"资产编码", "资产编码", Kind::Text, true, true},
    {"资产名称", "资产名称", Kind::Text, false, true},
    {"计量单位", "计量单位", Kind::Text, false, true},
    {"数量", "数量", Kind::Number, false, true},
    {"入账日期", "入账日期", Kind::Date, true, false},
    {"年初原值", "年初原值", Kind::Amount, true, false},
    {"年初折旧", "年初折旧", Kind::Amount, false, false},
    {"年初月份/工作量", "年初月份工作量", Kind::Number, false, false},
    {"总月份/工作量", "总月份工作量", Kind::Number, false, false},
    {"残值率", "残值率", Kind::Number, false, false},
    {"折旧码", "折旧码", Kind::Integer, true, false},
    {"备注", "备注", Kind::Text, false, true},
};

// A non-owning view over one of the static arrays, so callers can both range over the fields and
// index them; the arrays outlive every view.
struct Fields {
    const Field *begin_;
    const Field *end_;
    const Field *begin() const { return begin_; }
    const Field *end() const { return end_; }
    int size() const { return int(end_ - begin_); }
    const Field &at(int i) const { return begin_[i]; }
};

// Any layout other than List gets the opening fields.
Fields fieldsOf(AssetStore::Layout layout) {
    if (layout == AssetStore::Layout::List)
        return {std::begin(kListFields), std::end(kListFields)};
    return {std::begin(kOpeningFields), std::end(kOpeningFields)};
}

// Rows may carry fewer cells than there are fields; a missing cell reads as empty text, the same
// as a blank one, and every cell is trimmed.
QString cellAt(const AssetStore::Row &row, int index) {
    return index < row.cells.size() ? row.cells.at(index).trimmed() : QString();
}

// A NULL value shows as empty text whatever the kind; a date keeps only its first ten characters,
// dropping any time part.
QString shownValue(const QVariant &value, Kind kind) {
    if (value.isNull())
        return {};
    switch (kind) {
    case Kind::Amount:
        return Money::fromStored(value).plainText();
    case Kind::Number:
        return formatting::plainNumber(value.toDouble());
    case Kind::Integer:
        return QString::number(value.toLongLong());
    case Kind::Date:
        return value.toString().left(10);
    case Kind::Text:
        break;
    }
    return value.toString();
}

// Empty text counts as 0, so an empty optional integer passes check() and is stored as 0; text
// that toInt() cannot read, such as "12.0", gives nullopt.
std::optional<int> integerOf(const QString &text) {
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Header i names grid column i+1, column 0 being the marker.
QStringList AssetStore::headers(Layout layout) {
    QStringList result;
    for (const Field &field : fieldsOf(layout))
        result << QString::fromUtf8(field.header);
    return result;
}

// Fixed positions of 折旧码 in the two arrays plus one for the marker column; they must move with the
// arrays.
int AssetStore::methodColumn(Layout layout) {
    return layout == Layout::List ? 7 : 11;
}

// 0 for the list, which has no date; callers subtract one to index cells, so the opening layout
// reads cell 4.
int AssetStore::dateColumn(Layout layout) {
    return layout == Layout::List ? 0 : 5;
}

// Year first, then month within the start year: with start period 3, January and February of the
// start year and every month of an earlier year count, March of the start year does not.
bool AssetStore::isOpeningDate(const QDate &date) const {
    return date.year() < m_accountSet.startYear ||
           (date.year() == m_accountSet.startYear && date.month() < m_accountSet.startPeriod);
}

// Only Kind::Number fields are listed; Amount and Integer columns are not returned.
QList<int> AssetStore::numberColumns(Layout layout) {
    QList<int> columns;
    const Fields fields = fieldsOf(layout);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).kind == Kind::Number)
            columns << i + 1;
    }
    return columns;
}

namespace {

// The select list follows field order, so query.value(i) in rowFrom() belongs to field i.
QString selectSql(const Fields &fields) {
    QStringList columns;
    for (const Field &field : fields)
        columns << QString::fromUtf8(field.column);
    return QStringLiteral("select %1 from 资产").arg(columns.join(QLatin1Char(',')));
}

// The marker is left empty for the caller; loadedCode keeps the code as read so save() can still
// find the card after its code cell is edited.
AssetStore::Row rowFrom(const QSqlQuery &query, const Fields &fields) {
    AssetStore::Row row;
    for (int i = 0; i < fields.size(); ++i)
        row.cells << shownValue(query.value(i), fields.at(i).kind);
    row.loadedCode = row.cells.first();
    return row;
}

// An imported cell and the one shown for the stored asset say the same.
bool sameValue(const QString &given, const QString &stored, Kind kind) {
    // Cells compare as parsed values by kind, not as text, so "5" and "5.0" agree as numbers.
    switch (kind) {
    case Kind::Amount: {
        const Money::Parsed a = Money::parse(given);
        // Only the given text has to parse; the stored side is text that shownValue() wrote.
        return a && a.value == Money::parse(stored).value;
    }
    case Kind::Number: {
        const auto a = formatting::parseNumber(given);
        const auto b = formatting::parseNumber(stored);
        // Numbers agree when their difference is zero within formatting's tolerance, so a rate
        // typed 0.05 matches a stored 0.050000.
        return a && b && formatting::isZero(*a - *b);
    }
    case Kind::Integer:
        // Compared as optionals: empty text and "0" agree, both reading as 0.
        return integerOf(given) == integerOf(stored);
    case Kind::Date:
        return formatting::parseDate(given) == formatting::parseDate(stored);
    case Kind::Text:
        break;
    }
    // Text must match exactly; the caller has trimmed the given cell.
    return given == stored;
}

} // namespace

// The card is looked up by the first cell and every other field must agree; an empty code or one
// not in 资产 gives nothing.
std::optional<AssetStore::Row> AssetStore::storedMatch(Layout layout,
                                                       const QStringList &cells) const {
    const QString code = cells.value(0).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    const Fields fields = fieldsOf(layout);
    QSqlQuery query =
        m_db.exec(selectSql(fields) + QStringLiteral(" where 资产编码=? limit 1"), {code});
    if (!query.next())
        return std::nullopt;
    const Row stored = rowFrom(query, fields);
    // Starts at 1: the code already matched through the where clause.
    for (int i = 1; i < fields.size(); ++i) {
        if (!sameValue(cells.value(i).trimmed(), stored.cells.at(i), fields.at(i).kind))
            return std::nullopt;
    }
    // An opening match also needs the stored entry date before the start period, so a card that
    // load(Opening) would not show is never taken as a repeat.
    if (layout == Layout::Opening &&
        !isOpeningDate(formatting::parseDate(stored.cells.at(dateColumn(layout) - 1))))
        return std::nullopt;
    return stored;
}

// List filters on code or name; Opening always filters on the entry date and, given search text,
// on the name only.
QList<AssetStore::Row> AssetStore::load(Layout layout, const QString &search) const {
    const Fields fields = fieldsOf(layout);
    QString sql = selectSql(fields);
    QVariantList values;
    const QString text = search.trimmed();
    if (layout == Layout::List) {
        if (!text.isEmpty()) {
            sql += QStringLiteral(" where ") + sqlText::eitherContains(QStringLiteral("资产编码"),
                                                                       QStringLiteral("资产名称"),
                                                                       text, values);
        }
    } else {
        // Dates are stored as YYYY-MM-DD, so "before the start period" is a text comparison.
        sql += QStringLiteral(" where 入账日期 < ?");
        // The first day of the start period as stored text, so the strict comparison keeps only
        // dates of earlier months.
        values << sqlDates::toText(QDate(m_accountSet.startYear, m_accountSet.startPeriod, 1));
        if (!text.isEmpty()) {
            sql += QStringLiteral(" and ") +
                   sqlText::contains(QStringLiteral("资产名称"), text, values);
        }
    }
    // rowid order is insertion order, so the numbered markers repeat between loads of unchanged
    // data.
    sql += QStringLiteral(" order by rowid");

    QList<Row> rows;
    QSqlQuery query = m_db.exec(sql, values);
    while (query.next()) {
        Row row = rowFrom(query, fields);
        // Loaded rows get "1#", "2#", …; save() writes only rows marked exactly "*" or "#", so an
        // untouched loaded row is not written back.
        row.marker = QString::number(rows.size() + 1) + QLatin1Char('#');
        rows.append(row);
    }
    return rows;
}

// A row with no cells also counts as blank; check() and save() pass blank rows over.
bool AssetStore::isBlank(const Row &row) {
    for (const QString &cell : row.cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Two passes: a missing required cell anywhere is reported before any badly typed value. The first
// failure ends the check; failedColumn is the field index plus one, a grid column.
AssetStore::SaveReport AssetStore::check(Layout layout, const QList<Row> &rows) const {
    const Fields fields = fieldsOf(layout);
    for (int r = 0; r < rows.size(); ++r) {
        if (isBlank(rows.at(r)))
            continue;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).required && cellAt(rows.at(r), i).isEmpty())
                return {SaveResult::Incomplete, r, i + 1, {}, 0, 0, {}};
        }
    }
    // A value that is not a number would be stored as 0: the operator is told instead.
    for (int r = 0; r < rows.size(); ++r) {
        // Blank rows are skipped here too, so their empty required cells never count.
        if (isBlank(rows.at(r)))
            continue;
        for (int i = 0; i < fields.size(); ++i) {
            const QString text = cellAt(rows.at(r), i);
            const Kind kind = fields.at(i).kind;
            if (kind == Kind::Amount) {
                const Money::Parsed amount = Money::parse(text);
                // A NotANumber parse error is reported as such; any other amount error carries
                // Money::errorText() as the reason.
                if (amount.error == Money::ParseError::NotANumber)
                    return {SaveResult::NotANumber, r, i + 1, {}, 0, 0, {}};
                if (!amount)
                    return {SaveResult::BadAmount,         r, i + 1, {}, 0, 0,
                            Money::errorText(amount.error)};
            }
            // An Integer cell passes when empty (read as 0) or readable by toInt().
            const bool bad = (kind == Kind::Number && !formatting::parseNumber(text)) ||
                             (kind == Kind::Integer && !integerOf(text));
            if (bad)
                return {SaveResult::NotANumber, r, i + 1, {}, 0, 0, {}};
            // An empty date never reaches this test: the opening date field is required and the
            // first pass refused it.
            if (kind == Kind::Date && !formatting::parseDate(text).isValid())
                return {SaveResult::NotADate, r, i + 1, {}, 0, 0, {}};
        }
    }
    // The default report: Saved, no failed row, nothing counted.
    return {};
}

// One bound value per field in field order, matching the insert column list; where parsing yields
// nothing, the fallbacks store 0.
QVariantList AssetStore::values(Layout layout, const Row &row) const {
    const Fields fields = fieldsOf(layout);
    QVariantList result;
    for (int i = 0; i < fields.size(); ++i) {
        const QString text = cellAt(row, i);
        switch (fields.at(i).kind) {
        case Kind::Text:
            result << text;
            break;
        case Kind::Amount:
            // Amounts are bound as integer cents.
            result << Money::parse(text).value.value_or(Money()).cents();
            break;
        case Kind::Number:
            result << formatting::parseNumber(text).value_or(0.0);
            break;
        case Kind::Integer:
            result << integerOf(text).value_or(0);
            break;
        case Kind::Date:
            // Dates go back in the stored text form that load() compares as text.
            result << sqlDates::toText(formatting::parseDate(text));
            break;
        }
    }
    return result;
}

// check() refuses the whole batch before any write; only a clean check opens the transaction.
AssetStore::SaveReport AssetStore::save(Layout layout, const QList<Row> &rows) {
    SaveReport report = check(layout, rows);
    if (report.result != SaveResult::Saved)
        return report;

    const Fields fields = fieldsOf(layout);
    QStringList columns;
    QStringList allSet;
    QStringList usedSet;
    QList<int> allIndexes;
    QList<int> usedIndexes;
    // Two update forms are built: one setting every field but the code and the date, one setting
    // only keptWhenUsed fields. Each index list records, in set-list order, which values its form
    // binds.
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        const QString column = QString::fromUtf8(field.column);
        columns << column;
        // The code is the where key and the entry date is written only on insert, so neither
        // appears in an update.
        if (i == 0 || field.kind == Kind::Date)
            continue; // the code is the key; an entry date is set once
        allSet << column + QStringLiteral("=?");
        allIndexes << i;
        if (field.keptWhenUsed) {
            usedSet << column + QStringLiteral("=?");
            usedIndexes << i;
        }
    }
    // Cards of the asset list start without opening values rather than with NULLs.
    QString insertColumns = columns.join(QLatin1Char(','));
    QString insertMarks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
    // List cards get zeros for the opening columns, which that layout lacks; the opening layout
    // supplies them as fields.
    if (layout == Layout::List) {
        insertColumns += QStringLiteral(",年初原值,年初折旧,年初月份工作量");
        insertMarks += QStringLiteral(",0,0,0");
    }
    const QString insertSql =
        QStringLiteral("insert into 资产 (%1) values (%2)").arg(insertColumns, insertMarks);
    const QString updateAll =
        QStringLiteral("update 资产 set %1 where 资产编码=?").arg(allSet.join(QLatin1Char(',')));
    const QString updateUsed =
        QStringLiteral("update 资产 set %1 where 资产编码=?").arg(usedSet.join(QLatin1Char(',')));

    // One transaction; a refused row still keeps the rows before it, as the operator is told.
    Transaction transaction(m_db);
    QStringList changed;
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        if (isBlank(row))
            continue;
        // The date rule is checked during writing, not in check(), so an opening row dated on or
        // after the start period stops the save with earlier rows already written.
        if (layout == Layout::Opening &&
            !isOpeningDate(formatting::parseDate(cellAt(row, dateColumn(layout) - 1)))) {
            report.result = SaveResult::DateNotBeforeStart;
            report.failedRow = r;
            break;
        }
        const QVariantList stored = values(layout, row);
        // A "*" row inserts; a code already in 资产, including one inserted earlier in this save, is
        // a duplicate. The opening layout notes it and goes on; the list stops there.
        if (row.marker == QStringLiteral("*")) {
            if (m_db.exists(QStringLiteral("select 1 from 资产 where 资产编码=? limit 1"),
                            {stored.first()})) {
                report.duplicateRows << r;
                if (layout == Layout::Opening)
                    continue;
                report.result = SaveResult::Duplicate;
                report.failedRow = r;
                break;
            }
            m_db.exec(insertSql, stored);
            ++report.inserted;
            changed << stored.first().toString();
        } else if (row.marker == QStringLiteral("#")) {
            // The row changes the asset it was loaded from, whatever its code cell shows.
            const QString code = row.loadedCode.isEmpty() ? cellAt(row, 0) : row.loadedCode;
            // For a used asset the update writes only name, unit, quantity and remark, so an
            // edited 残值率 or 折旧码 on such a row keeps its stored value.
            const bool used = isUsed(code);
            QVariantList bound;
            for (int i : used ? usedIndexes : allIndexes)
                bound << stored.at(i);
            // The key is bound last for the where clause; the code column is never set, so an
            // edited code cell leaves the stored code unchanged.
            bound << code;
            m_db.exec(used ? updateUsed : updateAll, bound);
            ++report.updated;
            changed << code;
        }
    }
    // One log entry per save, listing the codes written; a save that wrote nothing logs nothing.
    if (!changed.isEmpty())
        OperationLog::append(m_db, m_session.user, QStringLiteral("保存资产"),
                             QStringLiteral("资产"), changed.join(QLatin1Char(',')), assetTables());
    transaction.commit();
    return report;
}

AssetStore::AssetStore(Database &db, const Session &session)
    : m_db(db), m_session(session), m_accountSet(session.accountSet) {}

// Any voucher line or 折旧 row naming the code makes the asset used; 工作量 rows do not count.
bool AssetStore::isUsed(const QString &code) {
    return m_db.exists(QStringLiteral("select 1 from 凭证 where 资产编码=? limit 1"), {code}) ||
           m_db.exists(QStringLiteral("select 1 from 折旧 where 资产编码=? limit 1"), {code});
}

// Codes are deleted in order in one transaction; the first used code stops the loop, earlier
// deletions are still committed, and failedIndex is its position in `codes`, skipped empty codes
// included.
AssetStore::DeleteReport AssetStore::remove(const QStringList &codes) {
    DeleteReport report;
    Transaction transaction(m_db);
    QStringList deleted;
    for (int i = 0; i < codes.size(); ++i) {
        const QString code = codes.at(i).trimmed();
        if (code.isEmpty())
            continue;
        if (isUsed(code)) {
            report.result = DeleteResult::InUse;
            report.failedIndex = i;
            break;
        }
        m_db.exec(QStringLiteral("delete from 资产 where 资产编码=?"), {code});
        ++report.deleted;
        deleted << code;
    }
    if (!deleted.isEmpty())
        OperationLog::append(m_db, m_session.user, QStringLiteral("删除资产"),
                             QStringLiteral("资产"), deleted.join(QLatin1Char(',')), assetTables());
    transaction.commit();
    return report;
}
