// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Depreciation.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"

#include <QSqlQuery>
#include <cmath>

// Debit lines on kCostAccount date an asset's entry and move its cost; voucherLines() credits
// kAccumulatedAccount.
const QString Depreciation::kCostAccount = QStringLiteral("1601");
const QString Depreciation::kAccumulatedAccount = QStringLiteral("1602");
const QString Depreciation::kNotEntered = QStringLiteral("未入账");
// lineOf() writes this text as the remark of every fully depreciated line, replacing the period's
// own remark.
const QString Depreciation::kFullyDepreciated = QStringLiteral("已提足折旧 ");

namespace {

using formatting::kEpsilon;

// Rates, months and workloads are typed with at most six decimals; as integers of millionths
// the depreciation is computed exactly and rounded once.
constexpr qint64 kScale = 1'000'000;

// Rounding to the nearest millionth makes 0.05 exactly 50000, though 0.05 is not exact as a
// double.
__int128 millionths(double value) {
    return __int128(std::llround(value * double(kScale)));
}

// cost × (1 − rate) − accumulated, in millionths of a cent.
__int128 depreciableBase(const Depreciation::Line &line) {
    // Example: cost 1,000,000 cents, rate 0.05, accumulated 200,000 cents: 1,000,000 × 950,000 −
    // 200,000 × 1,000,000 = 750,000,000,000 millionths of a cent, i.e. 7,500.00. The products are
    // taken in __int128 so they cannot overflow.
    return __int128(line.cost.cents()) * (kScale - millionths(line.rate)) -
           __int128(line.accumulated.cents()) * kScale;
}

// The sums of the books for every asset at once: one pass over the vouchers instead of one
// per asset.
struct AssetBooks {
    // Every map is keyed by asset code; entriesOf() gives empty or zero values for a code absent
    // from a map.
    QHash<QString, QString> firstDates;
    QHash<QString, Money> costMoves;
    QHash<QString, std::pair<Money, int>> earlier; // accumulated, months with an amount
    QHash<QString, double> workDone;
    QHash<QString, Depreciation::Entries::Stored> stored;

    // Entries for one code, with no stored row when the period has none for it.
    Depreciation::Entries entriesOf(const QString &code) const {
        Depreciation::Entries entries;
        entries.firstDate = firstDates.value(code);
        entries.costMoved = costMoves.value(code);
        const auto before = earlier.value(code, {Money(), 0});
        entries.depreciated = before.first;
        entries.monthsDepreciated = before.second;
        entries.workloadBefore = workDone.value(code);
        const auto row = stored.constFind(code);
        if (row != stored.cend())
            entries.stored = *row;
        return entries;
    }
};

// Costs move up to the end of `period`; depreciation and workloads count before `before`.
AssetBooks readAssetBooks(Database &db, int year, int period, int before) {
    // `before` is exclusive: depreciation and workload of period `before` itself are not counted.
    AssetBooks books;
    // An asset enters the books with the first cost line that buys it; a zero line (say of a
    // depreciation voucher) brings nothing in.
    QSqlQuery dates = db.exec(
        QStringLiteral("select 资产编码, min(入账日期) from 凭证 where 资产编码 is not null and "
                       "科目编码=? and 借方金额<>0 group by 资产编码"),
        {Depreciation::kCostAccount});
    // Only debit lines on the cost account count, so a zero or credit-only line does not date an
    // entry.
    while (dates.next())
        books.firstDates.insert(dates.value(0).toString(), dates.value(1).toString());

    // Debits minus credits on the cost account from January of `year` through the end of `period`;
    // lineOf() adds them to the card's opening cost.
    QSqlQuery costs = db.exec(
        QStringLiteral("select 资产编码, sum(借方金额) - sum(贷方金额) from 凭证 where 科目编码=? "
                       "and 入账日期 between ? and ? and 资产编码 is not null group by 资产编码"),
        {Depreciation::kCostAccount, sqlDates::monthBounds(year, 1).first(),
         sqlDates::monthBounds(year, period).last()});
    while (costs.next())
        books.costMoves.insert(costs.value(0).toString(), Money::fromStored(costs.value(1)));

    // Months are counted only when their amount is nonzero, so a saved zero month does not advance
    // the months used by method 1.
    QSqlQuery depreciated = db.exec(
        QStringLiteral(
            "select 资产编码, sum(月折旧), sum(case when 月折旧 <> 0 then 1 else 0 end) from 折旧 "
            "where 折旧期间<? group by 资产编码"),
        {before});
    while (depreciated.next())
        books.earlier.insert(
            depreciated.value(0).toString(),
            {Money::fromStored(depreciated.value(1)), depreciated.value(2).toInt()});

    books.workDone = periodRows::workloadsBefore(db, before);

    // Rows of exactly `period`; a NULL amount leaves the stored amount empty, so the grid shows a
    // blank rather than 0.
    QSqlQuery current = db.exec(
        QStringLiteral("select 资产编码, 月折旧, 备注 from 折旧 where 折旧期间=?"), {period});
    while (current.next()) {
        Depreciation::Entries::Stored row;
        if (!current.value(1).isNull())
            row.amount = Money::fromStored(current.value(1));
        row.remark = current.value(2).toString();
        books.stored.insert(current.value(0).toString(), row);
    }
    return books;
}

// The cards as cardOf() reads them.
const QString kCardQuery = QStringLiteral("select 资产编码, 资产名称, 计量单位, 数量, 入账日期, "
                                          "年初原值, 年初折旧, 年初月份工作量, 总月份工作量, "
                                          "残值率, 折旧码, 备注 from 资产");

// One row of kCardQuery.
Depreciation::Card cardOf(const QSqlQuery &assets) {
    // Positions follow kCardQuery's select list; a NULL 折旧码 reads as 0, a method for which
    // lineOf() sets no used figure.
    Depreciation::Card card;
    card.code = assets.value(0).toString();
    card.name = assets.value(1).toString();
    card.unit = assets.value(2).toString();
    card.quantity = formatting::optionalNumberText(assets.value(3));
    card.entryDate = assets.value(4).toString();
    card.openingCost = Money::fromStored(assets.value(5));
    card.openingAccumulated = Money::fromStored(assets.value(6));
    card.openingUsed = assets.value(7).toDouble();
    card.total = assets.value(8).toDouble();
    card.rate = assets.value(9).toDouble();
    card.method = assets.value(10).isNull() ? 0 : assets.value(10).toInt();
    return card;
}

} // namespace

QHash<QString, double> Depreciation::workloads(int period) const {
    QHash<QString, double> result;
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            "select 资产编码, sum(月工作量) from 工作量 where 折旧期间=? group by 资产编码"),
        {period});
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toDouble());
    return result;
}

std::vector<Depreciation::Line> Depreciation::load(int period, const QString &search,
                                                   const Progress &progress) const {
    // The books are read once for all assets, with costs from the account set's start year.
    const AssetBooks books = readAssetBooks(m_db, m_session.accountSet.startYear, period, period);
    QString sql = kCardQuery;
    QVariantList values;
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" where ") + sqlText::eitherContains(QStringLiteral("资产编码"),
                                                                   QStringLiteral("资产名称"), text,
                                                                   values);
    }
    sql += QStringLiteral(" order by 资产编码");
    // The count wraps the same query and bound values, only to reserve the vector and give
    // progress its total.
    const int count =
        m_db.scalar(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") 资产行"),
                    values)
            .toInt();

    std::vector<Line> lines;
    lines.reserve(size_t(count));
    QSqlQuery assets = m_db.exec(sql, values);
    while (assets.next()) {
        const Card card = cardOf(assets);
        lines.push_back(lineOf(card, books.entriesOf(card.code)));
        // progress receives lines done and the total after each card.
        if (progress)
            progress(int(lines.size()), count);
    }
    return lines;
}

std::vector<Depreciation::Line> Depreciation::atYearEnd() const {
    // Costs through December, and every month's depreciation and workload: after the year.
    const AssetBooks books = readAssetBooks(m_db, m_session.accountSet.startYear, 12, 13);
    std::vector<Line> lines;
    QSqlQuery assets = m_db.exec(kCardQuery + QStringLiteral(" order by 资产编码"));
    while (assets.next()) {
        const Card card = cardOf(assets);
        Line line = lineOf(card, books.entriesOf(card.code));
        // Only methods 1 and 2 set used in lineOf(); other methods get the opening figure here.
        if (!line.used)
            line.used = card.openingUsed; // another method: nothing was used up
        lines.push_back(line);
    }
    return lines;
}

Depreciation::Line Depreciation::lineOf(const Card &card, const Entries &entries) {
    Line line;
    line.code = card.code;
    line.name = card.name;
    line.unit = card.unit;
    line.quantity = card.quantity;
    const QString entered = card.entryDate.left(10);
    const QString first = entries.firstDate.left(10);
    // The card's entry date wins, then the first cost voucher's date, else kNotEntered.
    line.entryDate = !entered.isEmpty() ? entered : !first.isEmpty() ? first : kNotEntered;
    // Cost and accumulated add the books to the card's opening values.
    line.cost = card.openingCost + entries.costMoved;
    line.accumulated = card.openingAccumulated + entries.depreciated;
    line.total = card.total;
    line.rate = card.rate;
    line.method = card.method;
    // Method 1 counts months with a nonzero amount, method 2 earlier workloads; any other method
    // leaves used empty, so the line is never fully depreciated.
    if (line.method == 1)
        line.used = card.openingUsed + entries.monthsDepreciated;
    else if (line.method == 2)
        line.used = card.openingUsed + entries.workloadBefore;
    // The remark is the period's own; the card's stays in the asset list.
    if (entries.stored) {
        line.amount = entries.stored->amount;
        line.remark = entries.stored->remark;
    }
    // Remaining uses the stored month's amount, if any, before the remark is overridden.
    line.remaining = remainingOf(line);
    line.fullyDepreciated = isFullyDepreciated(line);
    if (line.fullyDepreciated)
        line.remark = kFullyDepreciated;
    return line;
}

std::optional<Money> Depreciation::monthlyAmount(const Line &line, int period, int startYear,
                                                 double workload) {
    // Stays empty when no amount applies, so compute() keeps the line's previous amount.
    std::optional<Money> amount;
    const double used = line.used.value_or(0);
    const double left = line.total - used;
    const __int128 leftScaled = millionths(left);
    if (line.method == 1) {
        // Base over units left: base 7,500.00, total 60, used 10 leaves 50 months and gives
        // 750,000,000,000 / 50,000,000 = 15,000 cents, 150.00.
        if (left > kEpsilon && leftScaled != 0)
            amount = Money::fromRatio(depreciableBase(line), leftScaled);
    } else if (line.method == 2) {
        // Base times workload over units left, only when the workload does not overrun: base
        // 7,500.00, total 1000, used 250, workload 50 gives 7,500.00 × 50 / 750 = 500.00; a
        // workload of 800 gives nothing.
        if (line.total - (used + workload) >= -kEpsilon && std::fabs(left) > kEpsilon &&
            leftScaled != 0)
            amount = Money::fromRatio(depreciableBase(line) * millionths(workload),
                                      __int128(kScale) * leftScaled);
    }
    // Nothing is depreciated in the month an asset enters the books, nor before it.
    bool yearOk = false;
    bool monthOk = false;
    const int year = line.entryDate.left(4).toInt(&yearOk);
    const int month = line.entryDate.mid(5, 2).toInt(&monthOk);
    // Only an entry in the start year can zero a month; kNotEntered fails the year parse and never
    // does.
    if (yearOk && monthOk && year == startYear && period <= month)
        amount = Money();
    return amount;
}

// The base less this month's amount, in cents, an empty amount counting as 0; save() hands the
// negative test to periodRows::save() for each line.
Money Depreciation::remainingOf(const Line &line) {
    return Money::fromRatio(
        depreciableBase(line) - __int128(line.amount.value_or(Money()).cents()) * kScale, kScale);
}

// Needs a known used figure equal to the total within tolerance, e.g. 60 of 60 months under method
// 1.
bool Depreciation::isFullyDepreciated(const Line &line) {
    return line.used && std::fabs(line.total - *line.used) <= kEpsilon;
}

// One workload query serves all lines; remaining is always recomputed, even when the amount is
// kept.
void Depreciation::compute(std::vector<Line> &lines, int period) const {
    const QHash<QString, double> work = workloads(period);
    for (Line &line : lines) {
        if (const auto amount =
                monthlyAmount(line, period, m_session.accountSet.startYear, work.value(line.code)))
            line.amount = *amount;
        line.remaining = remainingOf(line);
    }
}

// Empty amounts add as zero.
Depreciation::Totals Depreciation::totals(const std::vector<Line> &lines) {
    Totals sum;
    for (const Line &line : lines) {
        sum.cost += line.cost;
        sum.accumulated += line.accumulated;
        sum.amount += line.amount.value_or(Money());
        sum.remaining += line.remaining;
    }
    return sum;
}

// Each line is upserted by code and period; an empty amount is stored as 0 cents, and the remark
// is trimmed.
Depreciation::SaveReport Depreciation::save(int period, const std::vector<Line> &lines) {
    return periodRows::save(
        m_db, m_session, QStringLiteral("保存折旧"), period, int(lines.size()),
        [&](int i) { return remainingOf(lines.at(size_t(i))).isNegative(); },
        [&](int i) {
            const Line &line = lines.at(size_t(i));
            const QString code = line.code.trimmed();
            const qint64 amount = line.amount.value_or(Money()).cents();
            const QString remark = line.remark.trimmed();
            periodRows::upsert(
                m_db, QStringLiteral("select 1 from 折旧 where 资产编码=? and 折旧期间=? limit 1"),
                QStringLiteral("update 折旧 set 月折旧=?, 备注=? where 资产编码=? and 折旧期间=?"),
                QStringLiteral(
                    "insert into 折旧 (资产编码, 折旧期间, 月折旧, 备注) values (?,?,?,?)"),
                {code, period}, {amount, remark});
        });
}

// Only zero amounts are skipped; a line with no amount is still kept, with an empty credit.
std::vector<VoucherLine> Depreciation::voucherLines(const std::vector<Line> &lines) {
    std::vector<VoucherLine> result;
    result.reserve(lines.size());
    for (const Line &line : lines) {
        if (line.amount && line.amount->isZero())
            continue; // nothing to book for this asset this month
        VoucherLine voucherLine;
        voucherLine.summary = QStringLiteral("计提折旧-") + line.name;
        voucherLine.accountCode = kAccumulatedAccount;
        voucherLine.accountName = QStringLiteral("累计折旧");
        voucherLine.credit = line.amount;
        voucherLine.assetCode = line.code;
        voucherLine.assetName = line.name;
        result.push_back(voucherLine);
    }
    return result;
}

// The order matches cellText() columns 0 to 14.
QStringList Depreciation::titles() {
    return {QStringLiteral("序号"),          QStringLiteral("资产编码"),
            QStringLiteral("资产名称"),      QStringLiteral("计量单位"),
            QStringLiteral("数量"),          QStringLiteral("入账日期"),
            QStringLiteral("资产原值"),      QStringLiteral("上期累计折旧"),
            QStringLiteral("总月份/工作量"), QStringLiteral("残值率"),
            QStringLiteral("折旧码"),        QStringLiteral("上期累计月份/工作量"),
            QStringLiteral("本月折旧"),      QStringLiteral("备注"),
            QStringLiteral("剩余折旧")};
}

// Column 0 numbers rows from 1; an empty used figure or amount shows as blank.
QString Depreciation::cellText(const Line &line, int row, int column) {
    const auto number = [](double value) { return formatting::plainNumber(value); };
    switch (column) {
    case 0:
        return QString::number(row + 1);
    case 1:
        return line.code;
    case 2:
        return line.name;
    case 3:
        return line.unit;
    case 4:
        return line.quantity;
    case 5:
        return line.entryDate;
    case 6:
        return formatting::groupedAmount(line.cost);
    case 7:
        return formatting::groupedAmount(line.accumulated);
    case 8:
        return number(line.total);
    case 9:
        return number(line.rate);
    case 10:
        return QString::number(line.method);
    case 11:
        return line.used ? number(*line.used) : QString();
    case 12:
        return line.amount ? formatting::groupedAmount(*line.amount) : QString();
    case 13:
        return line.remark;
    case 14:
        return formatting::groupedAmount(line.remaining);
    default:
        return {};
    }
}

// Only the label and the four summed columns have text; every other column is empty.
QString Depreciation::totalsCellText(const Totals &totals, int column) {
    switch (column) {
    case 1:
        return QStringLiteral("合计");
    case 6:
        return formatting::groupedAmount(totals.cost);
    case 7:
        return formatting::groupedAmount(totals.accumulated);
    case 12:
        return formatting::groupedAmount(totals.amount);
    case 14:
        return formatting::groupedAmount(totals.remaining);
    default:
        return {};
    }
}

// Every saved period for one asset, in period order.
std::vector<Depreciation::Month> Depreciation::history(Database &db, const QString &code) {
    std::vector<Month> months;
    QSqlQuery query =
        db.exec(QStringLiteral(
                    "select 折旧期间, 月折旧, 备注 from 折旧 where 资产编码=? order by 折旧期间"),
                {code});
    while (query.next())
        months.push_back(
            {query.value(0).toInt(), Money::fromStored(query.value(1)), query.value(2).toString()});
    return months;
}
