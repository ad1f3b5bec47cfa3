// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/YearOverview.h"
#include "statements/MidYearBooks.h"

namespace {

// 经营概况 of books that start in July: the year to date counts January–June as the income
// statement's 本年累计数 does, whichever way the opening balances hold them.
class MidYearOverviewTest : public MidYearBooks,
                            public ::testing::WithParamInterface<MidYearOpening> {};

// Each opening kind must give the same year to date. The month list covers only the books' own
// months, c.last − kMidYearStart + 1 of them, which is two for August as checked below.
TEST_P(MidYearOverviewTest, YearToDateCountsTheMonthsBeforeTheStart) {
    buildMidYearBooks(GetParam());
    const struct {
        int last;
        double income, costs, expenses, profit;
    } cases[] = {
        {7, 51000, 30600, 5280, 15120},
        {8, 52900, 31700, 5580, 15620},
    };
    for (const auto &c : cases) {
        // The month under test is added to failure messages, so a failure shows which case broke.
        SCOPED_TRACE(c.last);
        const YearOverview::Result overview = YearOverview(*m_db, m_session).compute(c.last);
        EXPECT_EQ(int(overview.months.size()), c.last - kMidYearStart + 1);
        EXPECT_EQ(overview.total.income, money(c.income));
        EXPECT_EQ(overview.total.costs, money(c.costs));
        EXPECT_EQ(overview.total.expenses, money(c.expenses));
        // profit() is income less costs and expenses: 51000 − 30600 − 5280 = 15120 for July.
        EXPECT_EQ(overview.total.profit(), money(c.profit));
        // The listed expenses add up to the total, so the list plus any rest covers all expense of
        // the year, including the months before the start.
        Money listed;
        for (const YearOverview::Expense &expense : overview.largestExpenses)
            listed += expense.amount;
        EXPECT_EQ(listed, overview.total.expenses);
    }
    // The months are the books' own; the largest expenses include January–June's.
    const YearOverview::Result august = YearOverview(*m_db, m_session).compute(8);
    ASSERT_EQ(august.months.size(), 2u);
    // July alone: 1000 income and 120 profit, with none of the opening's amounts added to the
    // month.
    EXPECT_EQ(august.months[0].income, money(1000));
    EXPECT_EQ(august.months[0].profit(), money(120));
    EXPECT_EQ(august.months[1].income, money(1900));
    EXPECT_EQ(august.months[1].profit(), money(500));
    ASSERT_EQ(august.largestExpenses.size(), 2u);
    EXPECT_EQ(august.largestExpenses[0].name, QStringLiteral("管理费用"));
    EXPECT_EQ(august.largestExpenses[0].amount, money(5500));
    // 5500 of the 5580 total is 98.57%, shown as 98.6%; 5500 + 80 = 5580 matches the August total
    // expenses.
    EXPECT_EQ(august.largestExpenses[0].share, QStringLiteral("98.6%"));
    EXPECT_EQ(august.largestExpenses[1].name, QStringLiteral("销售费用"));
    EXPECT_EQ(august.largestExpenses[1].amount, money(80));
}

// Runs every test once per opening kind; midYearOpeningName names each instance.
INSTANTIATE_TEST_SUITE_P(Openings, MidYearOverviewTest,
                         ::testing::Values(MidYearOpening::CarriedForward,
                                           MidYearOpening::NaturalSideOnly),
                         midYearOpeningName);

} // namespace
