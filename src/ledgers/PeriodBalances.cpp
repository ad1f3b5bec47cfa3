// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/PeriodBalances.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"

// Adds all four fields, quantities included; byPrefix, subtree and incomeAndExpensesBefore fold
// codes together through it.
Totals &Totals::operator+=(const Totals &other) {
    debit += other.debit;
    credit += other.credit;
    quantityIn += other.quantityIn;
    quantityOut += other.quantityOut;
    return *this;
}

// Categories match only as exact texts, and any other text gives None. With None, balance, stock,
// carry and carryStock all return nullopt.
BalanceSide PeriodBalances::sideOf(const QString &category) {
    if (category == QStringLiteral("资产") || category == QStringLiteral("成本") ||
        category == QStringLiteral("损益"))
        return BalanceSide::Debit;
    if (category == QStringLiteral("负债") || category == QStringLiteral("权益") ||
        category == QStringLiteral("收入"))
        return BalanceSide::Credit;
    return BalanceSide::None;
}

// Takes the category of at most one 科目 row for the code and maps it through sideOf.
BalanceSide PeriodBalances::sideOfAccount(Database &db, const QString &code) {
    return sideOf(
        db.scalar(QStringLiteral("select 科目类别 from 科目 where 科目编码=? limit 1"), {code})
            .toString());
}

// A balance is a carry with no previous value. For example, debit 500 and credit 200 give 300 on
// the debit side and −300 on the credit side.
std::optional<Money> PeriodBalances::balance(BalanceSide side, const Totals &totals) {
    return carry(side, std::nullopt, totals.debit, totals.credit);
}

// For example, in 10 and out 2.5 give 7.5 on the debit side and −7.5 on the credit side, each
// rounded to cents.
std::optional<double> PeriodBalances::stock(BalanceSide side, const Totals &totals) {
    switch (side) {
    case BalanceSide::Debit:
        return formatting::roundToCents(totals.quantityIn - totals.quantityOut);
    case BalanceSide::Credit:
        return formatting::roundToCents(totals.quantityOut - totals.quantityIn);
    case BalanceSide::None:
        break;
    }
    return std::nullopt;
}

// A missing previous value starts from Money(). For example, on the credit side, previous 100, in
// 30 and out 50 give 100 + 50 − 30 = 120.
std::optional<Money> PeriodBalances::carry(BalanceSide side, const std::optional<Money> &previous,
                                           Money in, Money out) {
    switch (side) {
    case BalanceSide::Debit:
        return previous.value_or(Money()) + in - out;
    case BalanceSide::Credit:
        return previous.value_or(Money()) + out - in;
    case BalanceSide::None:
        break;
    }
    return std::nullopt;
}

// The result is rounded each time, so a stock carried row by row stays at two decimals.
std::optional<double> PeriodBalances::carryStock(BalanceSide side,
                                                 const std::optional<double> &previous, double in,
                                                 double out) {
    switch (side) {
    case BalanceSide::Debit:
        return formatting::roundToCents(previous.value_or(0) + in - out);
    case BalanceSide::Credit:
        return formatting::roundToCents(previous.value_or(0) + out - in);
    case BalanceSide::None:
        break;
    }
    return std::nullopt;
}

// Both periods are clamped to 1..12 so they always bind real dates of the set's start year. For
// example, periods 3..5 bind the first bound of month 3 and the last bound of month 5, and period
// 0 binds from month 1.
QVariantList PeriodBalances::dateBounds(int fromPeriod, int toPeriod) const {
    const int year = m_session.accountSet.startYear;
    return {sqlDates::monthBounds(year, std::clamp(fromPeriod, 1, 12)).first(),
            sqlDates::monthBounds(year, std::clamp(toPeriod, 1, 12)).last()};
}

QHash<QString, Totals> PeriodBalances::movements(int fromPeriod, int toPeriod) {
    QHash<QString, Totals> byCode;
    // A reversed range returns an empty hash without querying.
    if (fromPeriod > toPeriod)
        return byCode;
    // The covering index on (科目编码, 入账日期, 借方金额, 贷方金额) answers this alone, already
    // grouped; without the hint the planner may prefer the date index and visit every row.
    QSqlQuery query =
        m_db.exec(QStringLiteral("select 科目编码, sum(借方金额), sum(贷方金额) from 凭证") +
                      m_db.indexedBy(QStringLiteral("凭证_科目日期")) +
                      QStringLiteral("where 入账日期 between ? and ? group by 科目编码"),
                  dateBounds(fromPeriod, toPeriod));
    // Each code arrives once, already summed by SQL, and is added into a default Totals. The
    // quantities stay 0.
    while (query.next()) {
        Totals &totals = byCode[query.value(0).toString()];
        totals.debit += Money::fromStored(query.value(1));
        totals.credit += Money::fromStored(query.value(2));
    }
    return byCode;
}

std::vector<QHash<QString, Totals>> PeriodBalances::monthlyMovements(int fromPeriod, int toPeriod) {
    // One hash per period: 3..5 gives three elements, and a reversed range gives none, which
    // returns before the query.
    std::vector<QHash<QString, Totals>> months(std::max(0, toPeriod - fromPeriod + 1));
    if (months.empty())
        return months;
    // Grouped by the date itself, the rows come in the index's order without a sort; a few
    // thousand days fold into months here, three times faster than grouping by the month.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select 科目编码, 入账日期, sum(借方金额), sum(贷方金额) from 凭证") +
            m_db.indexedBy(QStringLiteral("凭证_科目日期")) +
            QStringLiteral("where 入账日期 between ? and ? group by 1, 2"),
        dateBounds(fromPeriod, toPeriod));
    while (query.next()) {
        // The month comes from the date text. Rows outside from..to are skipped, so the index
        // below stays within the vector even when clamping widened the dates.
        const int month = sqlDates::fromText(query.value(1).toString()).month();
        if (month < fromPeriod || month > toPeriod)
            continue;
        // For example, a row of month 4 with fromPeriod 3 goes into element 1.
        Totals &totals = months[size_t(month - fromPeriod)][query.value(0).toString()];
        totals.debit += Money::fromStored(query.value(2));
        totals.credit += Money::fromStored(query.value(3));
    }
    return months;
}

QHash<QString, Totals> PeriodBalances::broughtForward(int period) {
    QHash<QString, Totals> byCode;
    // Because the test is 结账期间 < period, the period-0 opening rows are always counted, and period
    // 1 gets those alone. Quantities are read here too, unlike in movements.
    QSqlQuery query =
        m_db.exec(QStringLiteral("select 科目编码, sum(借方合计), sum(贷方合计), sum(入库合计), "
                                 "sum(出库合计) from 结账 where 结账期间<? group by 科目编码"),
                  {period});
    while (query.next()) {
        Totals &totals = byCode[query.value(0).toString()];
        totals.debit += Money::fromStored(query.value(1));
        totals.credit += Money::fromStored(query.value(2));
        totals.quantityIn += query.value(3).toDouble();
        totals.quantityOut += query.value(4).toDouble();
    }
    return byCode;
}

bool PeriodBalances::holdsTurnover(const QString &category) {
    return category == QStringLiteral("收入") || category == QStringLiteral("损益");
}

Totals PeriodBalances::openingTurnover(const QString &category, const Totals &opening) {
    if (!holdsTurnover(category))
        return {};
    Totals turnover;
    if (sideOf(category) == BalanceSide::Credit)
        turnover.credit = opening.credit;
    else
        turnover.debit = opening.debit;
    return turnover;
}

QHash<QString, Totals> PeriodBalances::incomeAndExpensesBefore(int period) {
    // First, the level-1 income and expense accounts with their categories: a code's first
    // `length` characters are looked up here.
    const int length = m_session.accountSet.level1CodeLength;
    QHash<QString, QString> categories; // of the level-1 income and expense accounts
    QSqlQuery accounts = m_db.exec(QStringLiteral("select 科目编码, 科目类别 from 科目 where "
                                                  "length(科目编码)=? and 科目类别 in (?, ?)"),
                                   {length, QStringLiteral("收入"), QStringLiteral("损益")});
    while (accounts.next())
        categories.insert(accounts.value(0).toString(), accounts.value(1).toString());

    QHash<QString, Totals> byCode;
    // Grouped by code and period, so each code's period-0 sum stays apart from its closed periods.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select 科目编码, 结账期间, sum(借方合计), sum(贷方合计) from 结账 where "
                       "结账期间<? group by 科目编码, 结账期间"),
        {period});
    while (query.next()) {
        const QString code = query.value(0).toString();
        const auto category = categories.constFind(code.left(length));
        // A code whose level-1 account is not income or expense is skipped.
        if (category == categories.cend())
            continue;
        const Totals totals{Money::fromStored(query.value(2)), Money::fromStored(query.value(3))};
        // Period 0 passes through openingTurnover and closed periods count in full. The quantities
        // stay 0.
        byCode[code] += query.value(1).toInt() == 0 ? openingTurnover(*category, totals) : totals;
    }
    return byCode;
}

std::pair<QString, QVariantList> PeriodBalances::yearTurnoverRows(int period) const {
    // Closed periods 1..period−1 of every account, plus the period-0 rows of codes whose level-1
    // prefix is an income or expense account. The bound values follow the four placeholders in
    // order.
    return {
        QStringLiteral("结账期间<? and (结账期间>0 or substr(科目编码, 1, ?) in (select 科目编码 "
                       "from 科目 where 科目类别 in (?, ?)))"),
        {period, m_session.accountSet.level1CodeLength, QStringLiteral("收入"),
         QStringLiteral("损益")}};
}

// Walks every code. For example, prefix "1001" sums "1001" and "100101", and an empty prefix sums
// everything.
Totals PeriodBalances::subtree(const QHash<QString, Totals> &byCode, const QString &prefix) {
    Totals sum;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        if (it.key().startsWith(prefix))
            sum += it.value();
    }
    return sum;
}

// For example, with length 4, "100101" and "100102" fold into "1001". A code shorter than `length`
// keeps its whole text as the key.
QHash<QString, Totals> PeriodBalances::byPrefix(const QHash<QString, Totals> &byCode, int length) {
    QHash<QString, Totals> folded;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        folded[it.key().left(length)] += it.value();
    return folded;
}
