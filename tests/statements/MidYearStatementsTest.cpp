// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/MidYearBooks.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

#include <algorithm>

namespace {

// The books start in July: whichever way January–June's income and expenses were entered,
// the income statement's 本年累计数 counts them, and only them, on their own side.
class MidYearStatementsTest : public MidYearBooks,
                              public ::testing::WithParamInterface<MidYearOpening> {
protected:
    // Loads the saved layout for `kind` and computes that statement for `period`.
    StatementEngine::Result midYearStatement(StatementKind kind, int period) {
        return StatementEngine(*m_db, m_session)
            .compute(kind, period, StatementLayoutStore(*m_db).load(kind));
    }
    static QString midYearCell(const StatementEngine::Result &result, const QString &caption,
                               int column) {
        for (const QStringList &row : result.rows) {
            if (row[0] == caption)
                return row[column];
        }
        return QStringLiteral("<none>");
    }
};

TEST_P(MidYearStatementsTest, IncomeStatementCountsTheMonthsBeforeTheStart) {
    buildMidYearBooks(GetParam());
    const char *revenue = "一、营业收入";
    const char *cost = "减:营业成本";
    const char *selling = "销售费用";
    const char *admin = "管理费用";
    const char *profit = "四、净利润(净亏损以\"-\"号填列)";
    // Year figures add the opening half-year to July and August. For example, revenue is 50,000 +
    // 1,000 = 51,000, then 51,000 + (2,000 − 100) = 52,900. Profit is 15,000 + 120 = 15,120, then
    // + 500 = 15,620. Selling expenses have no opening amount, so they stay at 80.
    const struct {
        int period;
        const char *caption;
        const char *month; // 本期数
        const char *year;  // 本年累计数
    } cases[] = {
        {7, revenue, "1,000.00", "51,000.00"}, {7, cost, "600.00", "30,600.00"},
        {7, selling, "80.00", "80.00"},        {7, admin, "200.00", "5,200.00"},
        {7, profit, "120.00", "15,120.00"},    {8, revenue, "1,900.00", "52,900.00"},
        {8, cost, "1,100.00", "31,700.00"},    {8, selling, "0.00", "80.00"},
        {8, admin, "300.00", "5,500.00"},      {8, profit, "500.00", "15,620.00"},
    };
    // Each period's statement is computed once and reused for all of its captions.
    QHash<int, StatementEngine::Result> statements;
    for (const auto &c : cases) {
        if (!statements.contains(c.period))
            statements.insert(c.period, midYearStatement(StatementKind::IncomeStatement, c.period));
        const StatementEngine::Result &income = statements[c.period];
        const QString caption = QString::fromUtf8(c.caption);
        // Column 2 is 本期数 and column 3 is 本年累计数.
        EXPECT_EQ(midYearCell(income, caption, 2), QString::fromUtf8(c.month))
            << c.period << ' ' << c.caption;
        EXPECT_EQ(midYearCell(income, caption, 3), QString::fromUtf8(c.year))
            << c.period << ' ' << c.caption;
    }
}

// Runs every case under both ways of entering the opening balances.
INSTANTIATE_TEST_SUITE_P(Openings, MidYearStatementsTest,
                         ::testing::Values(MidYearOpening::CarriedForward,
                                           MidYearOpening::NaturalSideOnly),
                         midYearOpeningName);

// Carried forward, the income and expense rows of the opening balances net to nothing: the
// balance sheet balances at the start, after July and in the open August.
class MidYearBalanceSheetTest : public MidYearBooks {};

TEST_F(MidYearBalanceSheetTest, BalancesWithTheTurnoverInTheOpeningBalances) {
    buildMidYearBooks(MidYearOpening::CarriedForward);
    const struct {
        int period;
        const char *start; // 年初余额: the opening balances
        const char *end;   // 期末余额
    } cases[] = {{7, "115,000.00", "115,120.00"}, {8, "115,000.00", "115,620.00"}};
    for (const auto &c : cases) {
        const StatementEngine::Result sheet =
            StatementEngine(*m_db, m_session)
                .compute(StatementKind::BalanceSheet, c.period,
                         StatementLayoutStore(*m_db).load(StatementKind::BalanceSheet));
        // The balance check must pass in each period with no notes attached.
        EXPECT_EQ(sheet.message, QStringLiteral("试算平衡")) << c.period;
        const auto total =
            std::find_if(sheet.rows.cbegin(), sheet.rows.cend(),
                         [](const auto &row) { return row[0] == QStringLiteral("资产总计"); });
        ASSERT_NE(total, sheet.rows.cend());
        EXPECT_EQ((*total)[2], QString::fromUtf8(c.start)) << c.period;
        EXPECT_EQ((*total)[3], QString::fromUtf8(c.end)) << c.period;
        EXPECT_TRUE(sheet.notes.isEmpty()) << sheet.notes.join('\n');
    }
}

} // namespace
