#include "statements/StatementEngine.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "ledgers/PeriodBalances.h"
#include "ui/Formatting.h"

#include <QHash>

namespace {

QHash<QString, Totals> groupedSums(Database &db, const QString &sql, const QVariantList &values) {
    QHash<QString, Totals> sums;
    QSqlQuery query = db.exec(sql, values);
    while (query.next())
        sums.insert(query.value(0).toString(),
                    {Money::fromStored(query.value(1)), Money::fromStored(query.value(2))});
    return sums;
}

QStringList codesOf(const QString &formula) {
    return formula.split(QLatin1Char('+'));
}

// Evaluates one formula cell as a plain sum of a working column; empty stays empty.
std::optional<Money> plainSum(const QString &formula,
                              const std::vector<StatementEngine::WorkingRow> &working, int value) {
    if (formula.isEmpty())
        return std::nullopt;
    Money total;
    for (const QString &code : codesOf(formula)) {
        for (const auto &row : working) {
            if (row.code == code)
                total += row.values[value].value_or(Money());
        }
    }
    return total;
}

// Income and expense amounts of a formula: each account's first figure when not zero,
// otherwise its second; income and expenses are gathered apart.
std::pair<Money, Money> incomeAndExpenses(const QString &formula,
                                          const std::vector<StatementEngine::WorkingRow> &working,
                                          int first, int second) {
    Money income;
    Money expenses;
    for (const QString &code : codesOf(formula)) {
        for (const auto &row : working) {
            if (row.code != code)
                continue;
            const Money a = row.values[first].value_or(Money());
            const Money amount = a.isZero() ? row.values[second].value_or(Money()) : a;
            if (row.category == QStringLiteral("收入"))
                income += amount;
            else if (row.category == QStringLiteral("损益"))
                expenses += amount;
        }
    }
    return {income, expenses};
}

// Income minus expenses when both occur or the formula is long (over 20 characters, a
// whole section); otherwise one kind alone, shown positive.
Money combine(Money income, Money expenses, const QString &formula) {
    if (!income.isZero() && !expenses.isZero())
        return income - expenses;
    return formula.size() <= 20 ? income + expenses : income - expenses;
}

Money amountOf(const QString &cell) {
    return Money::parse(cell).value.value_or(Money());
}

} // namespace

std::vector<StatementEngine::WorkingRow> StatementEngine::accountRows(int period, bool incomeOnly) {
    const int length = m_session.accountSet.level1CodeLength;
    const int year = m_session.accountSet.startYear;
    const QHash<QString, Totals> movements = groupedSums(
        m_db,
        QStringLiteral("select substr(科目编码, 1, ?), sum(借方金额), sum(贷方金额) from 凭证 "
                       "where 入账日期 between ? and ? group by substr(科目编码, 1, ?)"),
        QVariantList{length} + sqlDates::monthBounds(year, period) + QVariantList{length});
    const QString totalsSql =
        QStringLiteral("select substr(科目编码, 1, ?), sum(借方合计), sum(贷方合计) from 结账 "
                       "where 结账期间 %1 ? group by substr(科目编码, 1, ?)");
    const QHash<QString, Totals> before =
        groupedSums(m_db, totalsSql.arg(QLatin1Char('<')), {length, period, length});
    const QHash<QString, Totals> opening =
        groupedSums(m_db, totalsSql.arg(QLatin1Char('=')), {length, 0, length});

    QSqlQuery accounts = m_db.exec(
        incomeOnly ? QStringLiteral(
                         "select 科目编码, 科目名称, 科目类别 from 科目 where length(科目编码)=? "
                         "and 科目类别 in ('收入', '损益') order by 科目编码")
                   : QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目 where "
                                    "length(科目编码)=? order by 科目编码"),
        {length});
    std::vector<WorkingRow> rows;
    while (accounts.next()) {
        WorkingRow row{accounts.value(0).toString(),
                       accounts.value(1).toString(),
                       accounts.value(2).toString(),
                       {}};
        const Totals moved = movements.value(row.code);
        const Totals prior = before.value(row.code);
        if (incomeOnly) {
            row.values = {moved.debit, moved.credit, prior.debit, prior.credit};
        } else {
            const BalanceSide side = PeriodBalances::sideOf(row.category);
            const std::optional<Money> start = PeriodBalances::balance(side, prior);
            const std::optional<Money> end =
                PeriodBalances::carry(side, start, moved.debit, moved.credit);
            const std::optional<Money> yearStart =
                PeriodBalances::balance(side, opening.value(row.code));
            row.values = {start, moved.debit, moved.credit, end, yearStart};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StatementEngine::WorkingRow> StatementEngine::cashFlowRows(int period) {
    const QHash<QString, Totals> movements = groupedSums(
        m_db,
        QStringLiteral("select 流量编码, sum(借方金额), sum(贷方金额) from 凭证 where 入账日期 "
                       "between ? and ? and 流量编码 is not null group by 流量编码"),
        sqlDates::monthBounds(m_session.accountSet.startYear, period));
    QSqlQuery items = m_db.exec(QStringLiteral("select 流量编码 from 流量 order by rowid"));
    std::vector<WorkingRow> rows;
    while (items.next()) {
        const QString code = items.value(0).toString();
        const Totals moved = movements.value(code);
        rows.push_back({code, QString(), QString(), {moved.debit - moved.credit}});
    }
    return rows;
}

std::vector<StatementEngine::WorkingRow> StatementEngine::workingRows(StatementKind kind,
                                                                      int period) {
    switch (kind) {
    case StatementKind::BalanceSheet:
        return accountRows(period, false);
    case StatementKind::IncomeStatement:
        return accountRows(period, true);
    case StatementKind::CashFlowStatement:
        break;
    }
    return cashFlowRows(period);
}

StatementEngine::Result StatementEngine::compute(StatementKind kind, int period,
                                                 const QList<QStringList> &layout) {
    const StatementFormat &format = StatementFormat::of(kind);
    Result result;
    result.working = workingRows(kind, period);
    result.rows = layout;
    for (QStringList &row : result.rows) {
        while (row.size() < format.columns.size())
            row << QString();
    }
    auto write = [](QString &cell, std::optional<Money> value) {
        if (value)
            cell = formatting::groupedAmount(*value);
    };
    // With no working rows the formulas stay as they are.
    if (!result.working.empty()) {
        for (QStringList &row : result.rows) {
            switch (kind) {
            case StatementKind::BalanceSheet: {
                // Working values: 0 期初余额, 1 借方合计, 2 贷方合计, 3 期末余额, 4 年初余额.
                const QString beginLeft = row[2], endLeft = row[3], beginRight = row[6],
                              endRight = row[7];
                write(row[2], plainSum(beginLeft, result.working, 4));
                write(row[3], plainSum(endLeft, result.working, 3));
                write(row[6], plainSum(beginRight, result.working, 4));
                write(row[7], plainSum(endRight, result.working, 3));
                break;
            }
            case StatementKind::IncomeStatement: {
                const QString periodFormula = row[2];
                const QString yearFormula = row[3];
                Money periodAmount;
                if (!periodFormula.isEmpty()) {
                    const auto [income, expenses] =
                        incomeAndExpenses(periodFormula, result.working, 0, 1);
                    periodAmount = combine(income, expenses, periodFormula);
                    row[2] = formatting::groupedAmount(periodAmount);
                }
                if (!yearFormula.isEmpty()) {
                    const auto [income, expenses] =
                        incomeAndExpenses(yearFormula, result.working, 2, 3);
                    row[3] = formatting::groupedAmount(periodAmount +
                                                       combine(income, expenses, yearFormula));
                }
                break;
            }
            case StatementKind::CashFlowStatement:
                write(row[2], plainSum(row[2], result.working, 0));
                break;
            }
        }
    }

    switch (kind) {
    case StatementKind::BalanceSheet: {
        // The last row holds the totals of both sides.
        bool balanced = true;
        if (!result.rows.isEmpty()) {
            const QStringList &last = result.rows.last();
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
        break;
    }
    case StatementKind::IncomeStatement:
        result.message = QStringLiteral("计算完毕");
        break;
    case StatementKind::CashFlowStatement: {
        result.message = QStringLiteral("计算完毕");
        if (result.rows.isEmpty())
            break;
        // Lines ending in "合计" are subtotals and stay out of the grand total.
        Money periodTotal;
        Money yearTotal;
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
        break;
    }
    }
    return result;
}
