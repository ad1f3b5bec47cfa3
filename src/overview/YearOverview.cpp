// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/YearOverview.h"

#include "app/Session.h"
#include "data/Database.h"
#include "ledgers/CodeFormula.h"
#include "ledgers/PeriodBalances.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

// One row of the 科目 table, keyed by its code: the name is used for labels and the category decides
// how the code's movements are sorted.
struct Account {
    QString name;
    QString category;
};

// Reads the whole chart of accounts once for each compute call. If a code appears twice, the row
// read last is kept, because insert replaces the earlier entry.
QHash<QString, Account> readAccounts(Database &db) {
    QHash<QString, Account> accounts;
    QSqlQuery query = db.exec(QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目"));
    while (query.next())
        accounts.insert(query.value(0).toString(),
                        {query.value(1).toString(), query.value(2).toString()});
    return accounts;
}

// The names of the account and of each account above it: 管理费用-工资.
QString fullName(const QHash<QString, Account> &accounts, const QString &code, int level1) {
    QStringList names;
    // Looks up every prefix from the level-1 length to the full code. With level1 4 and code
    // 660201, it looks up 6602, 66020 and 660201 and joins the names of those found. A code with
    // no match at all is shown as the code itself.
    for (int length = level1; length <= code.size(); ++length) {
        const auto found = accounts.constFind(code.left(length));
        if (found != accounts.cend())
            names << found->name;
    }
    return names.isEmpty() ? code : names.join(QLatin1Char('-'));
}

// Sorts movements of income and expense accounts into the figures of a month, as the income
// statement does: by the category of the level-1 account, which must exist.
class Classifier {
public:
    Classifier(const QHash<QString, Account> &accounts, const QStringList &costs, int level1)
        : m_accounts(accounts), m_costs(costs), m_level1(level1) {}

    // Adds the movements to the month; expenses per account code to `expenses`.
    void add(const QHash<QString, Totals> &movements, YearOverview::Month &month,
             QHash<QString, Money> &expenses) const {
        for (auto it = movements.cbegin(); it != movements.cend(); ++it) {
            // Only the level-1 prefix decides the category. A level-1 code missing from the chart
            // gives an empty category, so its movement is neither income nor 损益 and is ignored.
            const QString level1 = it.key().left(m_level1);
            const QString category = m_accounts.value(level1).category;
            const Totals &moved = it.value();
            if (category == QStringLiteral("收入")) {
                // Income is counted on the credit side: credit 1,000 with debit 50 adds 950.
                month.income += moved.credit - moved.debit;
            } else if (category == QStringLiteral("损益")) {
                // Costs and expenses are counted on the debit side, so a credit posted to them
                // lowers the figure.
                const Money amount = moved.debit - moved.credit;
                // Costs are judged by the level-1 code, so every sub-account of a cost account
                // counts as a cost. Costs are not tallied per code for the largest-expense list.
                if (m_costs.contains(level1)) {
                    month.costs += amount;
                } else {
                    month.expenses += amount;
                    // Keyed by the full code, so sub-accounts rank separately. The same map
                    // collects every month and the before-start figures.
                    expenses[it.key()] += amount;
                }
            }
        }
    }

private:
    // Held by reference, so the classifier must not outlive the chart and cost list it was given;
    // compute keeps both alive for its whole run.
    const QHash<QString, Account> &m_accounts;
    const QStringList &m_costs;
    int m_level1;
};

// 货币资金 at a month's end as the balance table has it: the balance brought forward to the
// month plus the month's movement, each cash account by its own category.
Money cashAt(const QHash<QString, Account> &accounts, const QHash<QString, Totals> &forward,
             const QHash<QString, Totals> &moved) {
    Money cash;
    // Each cash account is summed with all its sub-accounts through subtree. A cash code that is
    // not in the chart adds nothing.
    for (const QString &code : YearOverview::cashAccounts()) {
        const auto account = accounts.constFind(code);
        if (account == accounts.cend())
            continue;
        // The balance side comes from the account's category. carry applies the month's debit and
        // credit to the brought-forward balance on that side; when carry gives no value, the
        // account counts as zero.
        const BalanceSide side = PeriodBalances::sideOf(account->category);
        const Totals movement = PeriodBalances::subtree(moved, code);
        cash += PeriodBalances::carry(
                    side, PeriodBalances::balance(side, PeriodBalances::subtree(forward, code)),
                    movement.debit, movement.credit)
                    .value_or(Money());
    }
    return cash;
}

// Cash is not summed here because it is a balance; compute sets the total's cash to the last
// month's cash instead.
void addTo(YearOverview::Month &total, const YearOverview::Month &month) {
    total.income += month.income;
    total.costs += month.costs;
    total.expenses += month.expenses;
}

std::vector<YearOverview::Expense> largest(const QHash<QString, Money> &byCode, Money whole,
                                           const QHash<QString, Account> &accounts, int level1) {
    std::vector<std::pair<QString, Money>> sorted;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        // Zero amounts are dropped, so they neither take a ranked place nor produce an empty 其他
        // line.
        if (!it.value().isZero())
            sorted.emplace_back(it.key(), it.value());
    }
    // Largest amount first; equal amounts are ordered by code, so the result does not depend on
    // the hash's order.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<YearOverview::Expense> list;
    Money rest;
    for (const auto &[code, amount] : sorted) {
        // Only what was spent is ranked; a refund larger than the spending joins the rest.
        if (int(list.size()) < YearOverview::kLargestExpenses && amount > Money())
            list.push_back({code, fullName(accounts, code, level1), amount,
                            YearOverview::shareText(amount, whole)});
        else
            rest += amount;
    }
    // 其他 appears only when something is left over. Because every nonzero amount is either listed
    // or added to rest, the list sums to the whole of byCode.
    if (!rest.isZero())
        list.push_back(
            {QString(), QStringLiteral("其他"), rest, YearOverview::shareText(rest, whole)});
    return list;
}

} // namespace

const QStringList &YearOverview::cashAccounts() {
    static const QStringList codes{QStringLiteral("1001"), QStringLiteral("1002"),
                                   QStringLiteral("1012")};
    return codes;
}

const QStringList &YearOverview::defaultCostAccounts() {
    static const QStringList codes{QStringLiteral("5401"), QStringLiteral("5402"),
                                   QStringLiteral("5403")};
    return codes;
}

// Works in tenths of a percent. Part 352.00 of whole 1,000.00 gives 35200·1000 / 100000 = 352
// tenths, shown as 35.2%; −352 shows as -35.2%. The product is widened to 128 bits so that cents
// times 1000 cannot overflow.
QString YearOverview::shareText(Money part, Money whole) {
    if (whole <= Money())
        return {};
    const qint64 tenths =
        Money::fromRatio(__int128(part.cents()) * 1000, __int128(whole.cents())).cents();
    // The sign is split off so that / and % work on the magnitude; otherwise a negative value
    // would give a negative decimal digit.
    const qint64 size = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3%")
        .arg(tenths < 0 ? QStringLiteral("-") : QString())
        .arg(size / 10)
        .arg(size % 10);
}

QString YearOverview::monthName(int period) {
    return QStringLiteral("%1 月").arg(period);
}

QStringList YearOverview::costAccounts() {
    QStringList codes;
    // In a stored layout row, column 0 is the caption and column 2 is the formula. Only rows whose
    // caption contains 营业成本 or 税金及附加 contribute codes.
    for (const QStringList &row : StatementLayoutStore(m_db).load(StatementKind::IncomeStatement)) {
        const QString caption = row.value(0);
        if (!caption.contains(QStringLiteral("营业成本")) &&
            !caption.contains(QStringLiteral("税金及附加")))
            continue;
        const CodeFormula formula(row.value(2));
        for (const CodeFormula::Term &term : formula.terms()) {
            // Each code is kept once, in the order it first appears.
            if (!codes.contains(term.code))
                codes << term.code;
        }
    }
    // If those lines are missing or their formulas name no codes, the fixed default list is used.
    return codes.isEmpty() ? defaultCostAccounts() : codes;
}

// The year comes from the account set's start year; lastPeriod is the last month included.
YearOverview::Result YearOverview::compute(int lastPeriod) {
    const int first = m_session.accountSet.startPeriod;
    const int level1 = m_session.accountSet.level1CodeLength;
    Result result;
    result.year = m_session.accountSet.startYear;
    result.costAccounts = costAccounts();
    result.total.period = lastPeriod;
    const QHash<QString, Account> accounts = readAccounts(m_db);
    const Classifier classify(accounts, result.costAccounts, level1);

    PeriodBalances balances(m_db, m_session);
    // One pass over the year's voucher rows serves the cash and, less the carry-forward
    // entries, income and expenses.
    const std::vector<QHash<QString, Totals>> moved = balances.monthlyMovements(first, lastPeriod);
    // Income and expenses use net, so the profit carry-forward entries do not cancel them. Cash
    // uses the full moved figures, because a balance must include every entry.
    const std::vector<QHash<QString, Totals>> net =
        StatementEngine(m_db, m_session).withoutCarryForward(moved, first);

    QHash<QString, Money> expenses;
    // Income and expenses of the months before the start period, which the opening balances
    // hold, counted as the income statement's 本年累计数 counts them.
    classify.add(balances.incomeAndExpensesBefore(first), result.total, expenses);
    // moved holds one hash per month starting at first, so index i is period first + i; net[i] is
    // the same month with the carry-forward entries removed.
    for (size_t i = 0; i < moved.size(); ++i) {
        Month month;
        month.period = first + int(i);
        classify.add(net[i], month, expenses);
        // Cash is the balance brought forward to the month plus that month's full movement.
        month.cash = cashAt(accounts, balances.broughtForward(month.period), moved[i]);
        addTo(result.total, month);
        // Overwritten every month, so the total ends up with the last month's cash.
        result.total.cash = month.cash;
        result.months.push_back(month);
    }
    // Ranks against the year-to-date expenses, which include the before-start figures, so the
    // shares are shares of the same total the map adds up to.
    result.largestExpenses = largest(expenses, result.total.expenses, accounts, level1);
    return result;
}
