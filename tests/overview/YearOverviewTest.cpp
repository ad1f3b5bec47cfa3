// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/YearOverview.h"
#include "cli/DemoBooks.h"
#include "data/Database.h"
#include "ledgers/BalanceTable.h"
#include "overview/OverviewBooks.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

namespace {

// Lines of the preset income statement that together make each figure of the overview.
const QStringList kIncomeLines{QStringLiteral("一、营业收入"),
                               QStringLiteral("加:投资收益(损失以\"-\"号填列)"),
                               QStringLiteral("加:营业外收入")};
// Editing or renaming these two lines in the stored layout changes which accounts the overview
// counts as costs, as CostsAreTheAccountsOfTheStatementsCostLines checks.
const QStringList kCostLines{QStringLiteral("减:营业成本"), QStringLiteral("税金及附加")};
const QStringList kExpenseLines{QStringLiteral("销售费用"), QStringLiteral("管理费用"),
                                QStringLiteral("财务费用"), QStringLiteral("减:营业外支出"),
                                QStringLiteral("减:所得税费用")};
// Net profit is compared as the statement's own single line, so month.profit() must match the
// statement's result and not just a sum of the three groups above.
const QString kProfitLine = QStringLiteral("四、净利润(净亏损以\"-\"号填列)");

class YearOverviewTest : public OverviewBooks {
protected:
    // Two amount columns of one income statement row, summed over the chosen captions.
    struct Statement {
        Money period; // 本期数
        Money year;   // 本年累计数
    };

    // The sum of the named lines of the income statement computed for the period.
    Statement statementSum(int period, const QStringList &captions) {
        // Each period's statement is computed once and cached, because expectAgreement asks for
        // the same period four times per month and again for every later `last`. The cache keys
        // only on the period, so books changed after the first call in a test would not be seen.
        if (!m_statements.contains(period))
            m_statements.insert(period, StatementEngine(*m_db, m_session)
                                            .compute(StatementKind::IncomeStatement, period,
                                                     StatementLayoutStore(*m_db).load(
                                                         StatementKind::IncomeStatement))
                                            .rows);
        Statement sum;
        int found = 0;
        // Each row holds its caption at 0, the period amount as text at 2 and the year-to-date
        // amount as text at 3.
        for (const QStringList &row : m_statements.value(period)) {
            if (!captions.contains(row[0]))
                continue;
            ++found;
            // The cells are formatted text, so they are parsed back into Money before adding.
            sum.period += *Money::parse(row[2]).value;
            sum.year += *Money::parse(row[3]).value;
        }
        // Counting the matches fails the test when a caption is missing from the preset layout,
        // where the sum would quietly be zero, or when a caption appears twice.
        EXPECT_EQ(found, captions.size()) << captions.join(',');
        return sum;
    }

    // 货币资金 at the period's end by the balance table of level-1 accounts.
    Money balanceTableCash(int period) {
        // A one-period balance table with no code filter; only cash accounts count, and a line
        // with no closing balance adds zero.
        Money cash;
        for (const BalanceTable::Line &line :
             BalanceTable(*m_db, m_session).fill({}, false, period, period)) {
            if (YearOverview::cashAccounts().contains(line.code))
                cash += line.closing.value_or(Money());
        }
        return cash;
    }

    // Every month of the overview up to each period agrees with that month's income statement
    // and balance table; the year to date with the statement's 本年累计数.
    void expectAgreement(const QList<int> &periods) {
        // Each `last` gets its own overview, so the month list is checked as it grows and not only
        // at the final period.
        for (int last : periods) {
            SCOPED_TRACE(last);
            const YearOverview::Result overview = YearOverview(*m_db, m_session).compute(last);
            // One month per period from the account set's start: a start of 4 with last 6 gives
            // months 4, 5 and 6.
            ASSERT_EQ(int(overview.months.size()), last - m_session.accountSet.startPeriod + 1);
            for (const YearOverview::Month &month : overview.months) {
                SCOPED_TRACE(month.period);
                EXPECT_EQ(month.income, statementSum(month.period, kIncomeLines).period);
                EXPECT_EQ(month.costs, statementSum(month.period, kCostLines).period);
                EXPECT_EQ(month.expenses, statementSum(month.period, kExpenseLines).period);
                EXPECT_EQ(month.profit(), statementSum(month.period, {kProfitLine}).period);
                EXPECT_EQ(month.cash, balanceTableCash(month.period));
            }
            // Year-to-date figures come from column 3 of the last period's statement. That column
            // can include amounts the opening balances bring, so the totals need not equal the sum
            // of the months.
            EXPECT_EQ(overview.total.income, statementSum(last, kIncomeLines).year);
            EXPECT_EQ(overview.total.costs, statementSum(last, kCostLines).year);
            EXPECT_EQ(overview.total.expenses, statementSum(last, kExpenseLines).year);
            EXPECT_EQ(overview.total.profit(), statementSum(last, {kProfitLine}).year);
            // Cash is a closing balance, so the total is the last period's figure and not a sum
            // over the months.
            EXPECT_EQ(overview.total.cash, balanceTableCash(last));
            Money listed;
            for (const YearOverview::Expense &expense : overview.largestExpenses)
                listed += expense.amount;
            // The listed expenses, the 其他 row included, must add back up to the year's expenses.
            EXPECT_EQ(listed, overview.total.expenses);
        }
    }

    // Rows are filled on first use by statementSum.
    QHash<int, QList<QStringList>> m_statements; // the income statement of each period
};

TEST_F(YearOverviewTest, AgreesWithTheStatementsFromTheFirstMonth) {
    // Books whose first period is 1.
    buildBooks(1);
    expectAgreement({1, 2, 3});
}

TEST_F(YearOverviewTest, AgreesWithTheStatementsFromAStartInTheYear) {
    // Books starting in period 4, so the overview's first month is 4 and not 1.
    buildBooks(4);
    expectAgreement({4, 5, 6});
}

TEST_F(YearOverviewTest, AgreesWithTheStatementsOfDemoBooks) {
    DemoBooks(*m_db, m_session).fill(1500, 3);
    // The periods reach from the first month to the year end.
    expectAgreement({1, 2, 7, 11, 12});
}

TEST_F(YearOverviewTest, MonthsCarryTheirOwnFiguresAndTheLargestExpensesTheirShares) {
    buildBooks(4);
    const YearOverview::Result overview = YearOverview(*m_db, m_session).compute(6);
    EXPECT_EQ(overview.year, 2012);
    // Expected figures in yuan. Profit is income less costs less expenses, e.g. 1000 - 612.6 -
    // 300.25 = 87.15 for period 4.
    const struct {
        int period;
        double income, costs, expenses, profit, cash;
    } months[] = {
        // The carry-forward vouchers change nothing here; costs are 5401, 5402 and 5403.
        {4, 1000, 612.6, 300.25, 87.15, 2500 + 1170 - 300.25},
        {5, 240, 30, 115.55, 94.45, 3369.75 + 200 - 80.55 + 15 - 50 + 40},
        {6, 540, 0, 125, 415, 3494.2 - 25 + 60 - 20},
    };
    // One entry each for periods 4, 5 and 6.
    ASSERT_EQ(overview.months.size(), std::size(months));
    for (size_t i = 0; i < std::size(months); ++i) {
        const YearOverview::Month &month = overview.months[i];
        EXPECT_EQ(month.period, months[i].period);
        EXPECT_EQ(month.income, money(months[i].income)) << month.period;
        EXPECT_EQ(month.costs, money(months[i].costs)) << month.period;
        EXPECT_EQ(month.expenses, money(months[i].expenses)) << month.period;
        EXPECT_EQ(month.profit(), money(months[i].profit)) << month.period;
        // Each month's cash builds on the one before: 2500 + 1170 - 300.25 = 3369.75 opens period
        // 5, and period 5's 3494.2 opens period 6.
        EXPECT_EQ(month.cash, money(months[i].cash)) << month.period;
    }
    // The year to date includes the income and expenses the opening balances bring.
    EXPECT_EQ(overview.total.income, money(3000 + 1780));
    // 540.8 is 300.25 + 115.55 + 125, the three months' expenses; the other 1200 comes before
    // period 4.
    EXPECT_EQ(overview.total.expenses, money(1200 + 540.8));
    EXPECT_EQ(overview.total.cash, overview.months.back().cash);
    // These are the accounts behind the preset layout's two cost lines.
    EXPECT_EQ(overview.costAccounts, (QStringList{QStringLiteral("5401"), QStringLiteral("5402"),
                                                  QStringLiteral("5403")}));

    // Whole expense accounts by their full names, largest first; the refund on 财务费用 is
    // left to 其他 so the list still adds up to the year's expenses.
    const struct {
        // The amounts add to 1740.8, the year's expenses. Each share is taken of that total:
        // 1500.25 / 1740.8 is 86.18%, shown as 86.2%, and -15 / 1740.8 is -0.86%, shown as -0.9%.
        const char *code, *name;
        double amount;
        const char *share;
    } expenses[] = {
        {"560201", "管理费用-工资", 1500.25, "86.2%"},
        {"5801", "所得税费用", 100, "5.7%"},
        {"560202", "管理费用-办公费", 80.55, "4.6%"},
        {"5711", "营业外支出", 50, "2.9%"},
        {"5602", "管理费用", 25, "1.4%"},
        {"", "其他", -15, "-0.9%"},
    };
    // Five accounts plus the 其他 row, which carries an empty code.
    ASSERT_EQ(overview.largestExpenses.size(), std::size(expenses));
    for (size_t i = 0; i < std::size(expenses); ++i) {
        const YearOverview::Expense &expense = overview.largestExpenses[i];
        EXPECT_EQ(expense.code, QString::fromUtf8(expenses[i].code));
        EXPECT_EQ(expense.name, QString::fromUtf8(expenses[i].name));
        EXPECT_EQ(expense.amount, money(expenses[i].amount)) << expense.name;
        EXPECT_EQ(expense.share, QString::fromUtf8(expenses[i].share)) << expense.name;
    }
}

TEST_F(YearOverviewTest, CostsAreTheAccountsOfTheStatementsCostLines) {
    buildBooks(1);
    // The operator moved 5402 out of 营业成本 into a line of its own.
    QList<QStringList> layout = StatementLayoutStore(*m_db).load(StatementKind::IncomeStatement);
    for (QStringList &row : layout) {
        // Both account columns of the cost line now name 5401 alone, so 5402 drops out of costs.
        if (row[0] == QStringLiteral("减:营业成本"))
            row[2] = row[3] = QStringLiteral("5401");
    }
    // The saved layout is what the next compute reads.
    StatementLayoutStore(*m_db).save(StatementKind::IncomeStatement, layout, m_session.user);
    YearOverview::Result overview = YearOverview(*m_db, m_session).compute(2);
    // 5403 still counts through the 税金及附加 line.
    EXPECT_EQ(overview.costAccounts, (QStringList{QStringLiteral("5401"), QStringLiteral("5403")}));
    // months[1] is period 2. Its only cost was 5402's 30, which now shows up among the expenses.
    EXPECT_EQ(overview.months[1].costs, Money());
    EXPECT_EQ(overview.months[1].expenses, money(115.55 + 30));

    // Without such lines the usual cost accounts count.
    for (QStringList &row : layout) {
        // Renaming the captions leaves the layout with no cost line at all.
        if (row[0].contains(QStringLiteral("营业成本")) || row[0] == QStringLiteral("税金及附加"))
            row[0] = QStringLiteral("其他");
    }
    StatementLayoutStore(*m_db).save(StatementKind::IncomeStatement, layout, m_session.user);
    overview = YearOverview(*m_db, m_session).compute(2);
    // With no cost line, the overview falls back to its default cost accounts, so 5402's 30 counts
    // as a cost again.
    EXPECT_EQ(overview.costAccounts, YearOverview::defaultCostAccounts());
    EXPECT_EQ(overview.months[1].costs, money(30));
}

TEST_F(YearOverviewTest, ManyExpenseAccountsLeaveTheSmallestToTheRest) {
    // Nine accounts, 560201 to 560209, get 10 to 90 each on a voucher of their own, 450 in all.
    for (int i = 1; i <= 9; ++i) {
        const QString code = QStringLiteral("56020%1").arg(i);
        m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values (?,?,?)"),
                   {code, QStringLiteral("费用%1").arg(i), QStringLiteral("损益")});
        // Written straight into the voucher table. centsOf turns each yuan amount into the stored
        // cents.
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                  "借方金额, 贷方金额, 附件, 制单编号) values "
                                  "(?,'2012-01-05','费用',?,?,0,1,'001')"),
                   {i, code, centsOf(i * 10)});
    }
    const YearOverview::Result overview = YearOverview(*m_db, m_session).compute(1);
    // The listed accounts plus one row holding the rest.
    ASSERT_EQ(int(overview.largestExpenses.size()), YearOverview::kLargestExpenses + 1);
    // 560209, carrying 90, is the largest.
    EXPECT_EQ(overview.largestExpenses.front().code, QStringLiteral("560209"));
    EXPECT_EQ(overview.largestExpenses.front().share, QStringLiteral("20.0%")); // 90 of 450
    EXPECT_EQ(overview.largestExpenses.back().name, QStringLiteral("其他"));
    // The three smallest, 10 + 20 + 30 = 60, fall into 其他.
    EXPECT_EQ(overview.largestExpenses.back().amount, money(10 + 20 + 30));
}

// 1/2000 is exactly 0.05%, so it rounds away from zero to 0.1%, or to -0.1% when negative. 1/2001
// falls just below that and shows 0.0%. A zero or negative whole gives empty text.
TEST(YearOverviewShare, RoundsHalfAwayFromZeroToATenthOfAPercent) {
    const struct {
        qint64 part, whole;
        const char *text;
    } cases[] = {{1, 3, "33.3%"},     {2, 3, "66.7%"},  {1, 2000, "0.1%"}, {1, 2001, "0.0%"},
                 {-1, 2000, "-0.1%"}, {5, 5, "100.0%"}, {7, 0, ""},        {7, -5, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(YearOverview::shareText(Money::fromCents(c.part), Money::fromCents(c.whole)),
                  QString::fromUtf8(c.text))
            << c.part << "/" << c.whole;
}

} // namespace
