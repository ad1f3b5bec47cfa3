// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementEngine.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "ledgers/CashFlowDetail.h"
#include "ledgers/CodeFormula.h"
#include "ledgers/PeriodBalances.h"
#include "periodend/CarriedEntries.h"

#include <QHash>
#include <algorithm>

namespace {

using WorkingRow = StatementEngine::WorkingRow;

// A prefix length longer than any account code: totals per whole code.
constexpr int kWholeCode = 1000;

// Expects a query whose columns are key, debit sum and credit sum, and builds one Totals per key.
// When a key repeats, insert() keeps the last row.
QHash<QString, Totals> groupedSums(Database &db, const QString &sql, const QVariantList &values) {
    QHash<QString, Totals> sums;
    QSqlQuery query = db.exec(sql, values);
    while (query.next())
        sums.insert(query.value(0).toString(),
                    {Money::fromStored(query.value(1)), Money::fromStored(query.value(2))});
    return sums;
}

// `all` is taken by value and returned changed. A key found only in `part` is created at zero and
// turns negative: {} minus {"6001": 50/0} gives {"6001": -50/0}.
QHash<QString, Totals> minus(QHash<QString, Totals> all, const QHash<QString, Totals> &part) {
    for (auto it = part.cbegin(); it != part.cend(); ++it) {
        Totals &totals = all[it.key()];
        totals.debit -= it.value().debit;
        totals.credit -= it.value().credit;
    }
    return all;
}

// The rows a formula names with their signs; a code named twice counts twice. Codes that
// match no row are gathered for the operator.
template <typename Visit>
void forEachTerm(const QString &formula, const std::vector<WorkingRow> &working,
                 QSet<QString> &unknown, Visit visit) {
    // Every term scans every working row, so a code that appears in two rows is visited twice. A
    // term with no matching row goes into `unknown` rather than failing.
    const CodeFormula parsed(formula);
    for (const CodeFormula::Term &term : parsed.terms()) {
        bool found = false;
        for (const WorkingRow &row : working) {
            if (row.code == term.code) {
                visit(row, term.sign);
                found = true;
            }
        }
        if (!found)
            unknown.insert(term.code);
    }
}

// A formula cell as a signed sum of a working column; empty stays empty.
std::optional<Money> signedSum(const QString &formula, const std::vector<WorkingRow> &working,
                               int value, QSet<QString> &unknown) {
    // An empty formula returns nothing, so write() leaves the cell as it is.
    if (formula.trimmed().isEmpty())
        return std::nullopt;
    Money total;
    forEachTerm(formula, working, unknown, [&](const WorkingRow &row, int sign) {
        // A working value that is missing counts as 0.
        const Money amount = row.values[value].value_or(Money());
        total += sign < 0 ? -amount : amount;
    });
    return total;
}

// Income and expenses a formula names, each account by its own net movement over a debit and
// a credit column: income credit − debit, expenses debit − credit.
std::pair<Money, Money> incomeAndExpenses(const QString &formula,
                                          const std::vector<WorkingRow> &working, int debit,
                                          int credit, QSet<QString> &unknown) {
    Money income;
    Money expenses;
    forEachTerm(formula, working, unknown, [&](const WorkingRow &row, int sign) {
        // The two chosen columns form a debit and credit pair. balance() nets it by the account's
        // side, giving credit − debit for income and debit − credit for expenses.
        const Totals totals{row.values[debit].value_or(Money()),
                            row.values[credit].value_or(Money())};
        const BalanceSide side = PeriodBalances::sideOf(row.category);
        Money net = PeriodBalances::balance(side, totals).value_or(Money());
        if (sign < 0)
            net = -net;
        (side == BalanceSide::Credit ? income : expenses) += net;
    });
    return {income, expenses};
}

// Income minus expenses when both occur or the formula is long (over 20 characters, a
// whole section); otherwise one kind alone, shown positive.
Money combine(Money income, Money expenses, const QString &formula) {
    // Income 500 with expenses 300 gives 200. Expenses 300 alone under "6601" (4 characters) gives
    // 300, while the same alone under a 25-character formula gives −300.
    if (!income.isZero() && !expenses.isZero())
        return income - expenses;
    return formula.size() <= 20 ? income + expenses : income - expenses;
}

// Text that does not parse counts as 0.
Money amountOf(const QString &cell) {
    return Money::parse(cell).value.value_or(Money());
}

void write(QString &cell, const std::optional<Money> &value) {
    if (value)
        cell = formatting::groupedAmount(*value);
}

// Lists only the accounts whose code has exactly the level-1 length. The incomeOnly form keeps
// only the 收入 and 损益 categories. The values stay empty for the caller to fill.
std::vector<WorkingRow> accountRows(Database &db, int length, bool incomeOnly) {
    QSqlQuery accounts = db.exec(
        incomeOnly ? QStringLiteral(
                         "select 科目编码, 科目名称, 科目类别 from 科目 where length(科目编码)=? "
                         "and 科目类别 in ('收入', '损益') order by 科目编码")
                   : QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目 where "
                                    "length(科目编码)=? order by 科目编码"),
        {length});
    std::vector<WorkingRow> rows;
    while (accounts.next())
        rows.push_back({accounts.value(0).toString(),
                        accounts.value(1).toString(),
                        accounts.value(2).toString(),
                        {}});
    return rows;
}

} // namespace

// Values per account: opening balance before the period, the period's debit and credit, the end
// balance carried from those three, and the balance brought forward to period 1. An asset opening
// at 100 with debits 30 and credits 10 ends at 120.
std::vector<WorkingRow> StatementEngine::balanceRows(int period) {
    const int length = m_session.accountSet.level1CodeLength;
    PeriodBalances balances(m_db, m_session);
    const QHash<QString, Totals> movements =
        PeriodBalances::byPrefix(balances.movements(period, period), length);
    const QHash<QString, Totals> before =
        PeriodBalances::byPrefix(balances.broughtForward(period), length);
    const QHash<QString, Totals> opening =
        PeriodBalances::byPrefix(balances.broughtForward(1), length);
    std::vector<WorkingRow> rows = accountRows(m_db, length, false);
    for (WorkingRow &row : rows) {
        const Totals moved = movements.value(row.code);
        const BalanceSide side = PeriodBalances::sideOf(row.category);
        const std::optional<Money> start = PeriodBalances::balance(side, before.value(row.code));
        row.values = {start, moved.debit, moved.credit,
                      PeriodBalances::carry(side, start, moved.debit, moved.credit),
                      PeriodBalances::balance(side, opening.value(row.code))};
    }
    return rows;
}

// Values per account: the period's debit and credit, then the debit and credit of the months
// before it. Both sides exclude the carry-forward entries.
std::vector<WorkingRow> StatementEngine::incomeRows(int period) {
    const int length = m_session.accountSet.level1CodeLength;
    const int year = m_session.accountSet.startYear;
    const CarriedEntries carried(m_db);
    PeriodBalances balances(m_db, m_session);
    // The period's movement and that of the year before it (closed months, and the months
    // before the start period that the opening balances hold), each without the carry-forward
    // entries that empty the accounts, so the figures are the same before and after the
    // profit is carried forward.
    const QHash<QString, Totals> moved = PeriodBalances::byPrefix(
        withoutCarryForward({balances.movements(period, period)}, period).front(), length);
    QHash<QString, Totals> before =
        PeriodBalances::byPrefix(balances.incomeAndExpensesBefore(period), length);
    // At period 1 there are no earlier months in the year, so no carry-forward entries are
    // subtracted.
    if (period > 1)
        before = minus(before, carried.totals({sqlDates::monthBounds(year, 1).first(),
                                               sqlDates::monthBounds(year, period - 1).last()},
                                              length));
    std::vector<WorkingRow> rows = accountRows(m_db, length, true);
    for (WorkingRow &row : rows) {
        const Totals now = moved.value(row.code);
        const Totals prior = before.value(row.code);
        row.values = {now.debit, now.credit, prior.debit, prior.credit};
    }
    return rows;
}

// months[i] holds period fromPeriod + i. The carry-forward totals are taken per whole code, so
// their keys match the unprefixed movement keys they are subtracted from.
std::vector<QHash<QString, Totals>>
StatementEngine::withoutCarryForward(std::vector<QHash<QString, Totals>> months, int fromPeriod) {
    const CarriedEntries carried(m_db);
    for (size_t i = 0; i < months.size(); ++i) {
        const int period = fromPeriod + int(i);
        months[i] =
            minus(std::move(months[i]),
                  carried.totals(sqlDates::monthBounds(m_session.accountSet.startYear, period),
                                 kWholeCode));
    }
    return months;
}

// Each cash-flow item gets a net debit − credit for the month and for the year so far. Rows follow
// the 流量 table's rowid order, and the category stays empty.
std::vector<WorkingRow> StatementEngine::cashFlowRows(int period) {
    const int year = m_session.accountSet.startYear;
    const QString sums =
        QStringLiteral("select 流量编码, sum(借方金额), sum(贷方金额) from 凭证 where 入账日期 "
                       "between ? and ? and 流量编码 is not null group by 流量编码");
    const QHash<QString, Totals> month =
        groupedSums(m_db, sums, sqlDates::monthBounds(year, period));
    // The year so far: the months in the books, from the start period to this one.
    const QHash<QString, Totals> yearToDate = groupedSums(
        m_db, sums,
        {sqlDates::monthBounds(year, std::min(m_session.accountSet.startPeriod, period)).first(),
         sqlDates::monthBounds(year, period).last()});
    QSqlQuery items =
        m_db.exec(QStringLiteral("select 流量编码, 流量名称 from 流量 order by rowid"));
    std::vector<WorkingRow> rows;
    while (items.next()) {
        const QString code = items.value(0).toString();
        const Totals moved = month.value(code);
        const Totals sofar = yearToDate.value(code);
        rows.push_back({code,
                        items.value(1).toString(),
                        QString(),
                        {moved.debit - moved.credit, sofar.debit - sofar.credit}});
    }
    return rows;
}

// CashFlowStatement leaves the switch, so it and any unlisted kind both end in cashFlowRows().
std::vector<WorkingRow> StatementEngine::workingRows(StatementKind kind, int period) {
    switch (kind) {
    case StatementKind::BalanceSheet:
        return balanceRows(period);
    case StatementKind::IncomeStatement:
        return incomeRows(period);
    case StatementKind::CashFlowStatement:
        break;
    }
    return cashFlowRows(period);
}

void StatementEngine::computeBalanceSheet(Result &result, QSet<QString> &unknown) {
    // Working values: 0 期初余额, 1 借方合计, 2 贷方合计, 3 期末余额, 4 年初余额.
    for (QStringList &row : result.rows) {
        // The formulas are copied first, because write() overwrites the cells they are read from.
        const QString beginLeft = row[2], endLeft = row[3], beginRight = row[6], endRight = row[7];
        write(row[2], signedSum(beginLeft, result.working, 4, unknown));
        write(row[3], signedSum(endLeft, result.working, 3, unknown));
        write(row[6], signedSum(beginRight, result.working, 4, unknown));
        write(row[7], signedSum(endRight, result.working, 3, unknown));
    }
    // The last row holds the totals of both sides.
    bool balanced = true;
    if (!result.rows.isEmpty()) {
        const QStringList &last = result.rows.last();
        // Two cells match when both parse to equal amounts, so "1,000.00" and "1000" match.
        // Otherwise the raw text must be identical, which makes two empty cells count as balanced.
        auto same = [](const QString &a, const QString &b) {
            const Money::Parsed x = Money::parse(a);
            const Money::Parsed y = Money::parse(b);
            if (x && y)
                return *x.value == *y.value;
            return a == b;
        };
        balanced = same(last[2], last[6]) && same(last[3], last[7]);
    }
    result.message = balanced ? QStringLiteral("试算平衡") : QStringLiteral("试算不平衡");
}

// The year column becomes the period amount plus the earlier months' amount, so 本年累计 includes this
// period. Period 100 with earlier months 400 gives 500. With an empty period formula the period
// part is 0.
void StatementEngine::computeIncomeStatement(Result &result, QSet<QString> &unknown) {
    // Working values: 0/1 the period's debit and credit, 2/3 those of the year before it.
    for (QStringList &row : result.rows) {
        const QString periodFormula = row[2];
        const QString yearFormula = row[3];
        Money periodAmount;
        if (!periodFormula.trimmed().isEmpty()) {
            const auto [income, expenses] =
                incomeAndExpenses(periodFormula, result.working, 0, 1, unknown);
            periodAmount = combine(income, expenses, periodFormula);
            row[2] = formatting::groupedAmount(periodAmount);
        }
        if (!yearFormula.trimmed().isEmpty()) {
            const auto [income, expenses] =
                incomeAndExpenses(yearFormula, result.working, 2, 3, unknown);
            row[3] =
                formatting::groupedAmount(periodAmount + combine(income, expenses, yearFormula));
        }
    }
    result.message = QStringLiteral("计算完毕");
}

// Both columns evaluate the one formula in column 2, the year column reading working column 1. The
// last row's own result is then replaced by the grand total.
void StatementEngine::computeCashFlowStatement(Result &result, QSet<QString> &unknown, int period) {
    // Working values: 0 the period's net, 1 the year's so far. The formula stands in 本期金额;
    // 本年金额 takes the same items over the year.
    for (QStringList &row : result.rows) {
        const QString formula = row[2];
        write(row[2], signedSum(formula, result.working, 0, unknown));
        write(row[3], signedSum(formula, result.working, 1, unknown));
    }
    result.message = QStringLiteral("计算完毕");
    const QString unassigned = unassignedCashNote(period);
    if (!unassigned.isEmpty())
        result.notes << unassigned;
    if (result.rows.isEmpty())
        return;
    // Lines ending in "合计" are subtotals and stay out of the grand total.
    Money periodTotal;
    Money yearTotal;
    // r + 1 < size leaves the last row out, so the grand total never adds itself.
    for (int r = 0; r + 1 < result.rows.size(); ++r) {
        const QStringList &row = result.rows[r];
        if (row[0].endsWith(QStringLiteral("合计")))
            continue;
        periodTotal += amountOf(row[2]);
        yearTotal += amountOf(row[3]);
    }
    QStringList &last = result.rows.last();
    last[2] = formatting::groupedAmount(periodTotal);
    last[3] = formatting::groupedAmount(yearTotal);
}

QString StatementEngine::unassignedCashNote(int period) {
    QSqlQuery query = m_db.exec(
        QStringLiteral("select count(*), sum(v.借方金额), sum(v.贷方金额) from 凭证 v where ") +
            CashFlowDetail::unassignedCondition(),
        CashFlowDetail::unassignedValues(m_session.accountSet.startYear, period));
    // With no unassigned lines the note is empty and the caller adds nothing.
    if (!query.next() || query.value(0).toInt() == 0)
        return {};
    const Money net = Money::fromStored(query.value(1)) - Money::fromStored(query.value(2));
    return QStringLiteral("本期有 %1 行现金类科目的凭证行没有流量项目, 金额 %2 (借方减贷方), "
                          "未计入本表; 请在凭证中补填流量编码.")
        .arg(query.value(0).toInt())
        .arg(formatting::groupedAmount(net));
}

StatementEngine::Result StatementEngine::compute(StatementKind kind, int period,
                                                 const QList<QStringList> &layout) {
    const StatementFormat &format = StatementFormat::of(kind);
    Result result;
    result.logHead = OperationLog::printedHead(m_db);
    result.working = workingRows(kind, period);
    result.rows = layout;
    for (QStringList &row : result.rows) {
        // Pads short layout rows to the format's width, so fixed indexes such as row[7] stay in
        // range.
        while (row.size() < format.columns.size())
            row << QString();
    }
    // With no working rows the formulas stay as they are.
    if (result.working.empty()) {
        result.message = kind == StatementKind::BalanceSheet ? QStringLiteral("试算平衡")
                                                             : QStringLiteral("计算完毕");
        return result;
    }
    QSet<QString> unknown;
    switch (kind) {
    case StatementKind::BalanceSheet:
        computeBalanceSheet(result, unknown);
        break;
    case StatementKind::IncomeStatement:
        computeIncomeStatement(result, unknown);
        break;
    case StatementKind::CashFlowStatement:
        computeCashFlowStatement(result, unknown, period);
        break;
    }
    if (!unknown.isEmpty()) {
        QStringList codes = unknown.values();
        std::sort(codes.begin(), codes.end());
        // prepend() puts this note before the unassigned-cash note that computeCashFlowStatement()
        // already added. The codes are sorted so the note reads the same on every run.
        result.notes.prepend(QStringLiteral("公式中的编码没有对应的%1, 按 0 计: %2")
                                 .arg(kind == StatementKind::CashFlowStatement
                                          ? QStringLiteral("流量项目")
                                          : QStringLiteral("科目"),
                                      codes.join(QStringLiteral(", "))));
    }
    return result;
}
