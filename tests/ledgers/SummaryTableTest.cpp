// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/SummaryTable.h"
#include "ledgers/LedgerBooks.h"

namespace {

class SummaryTableTest : public LedgerBooks {
protected:
    // Every condition must be accepted, which the test takes to mean add returns an empty string;
    // the table is then filled over periods from to to.
    SummaryTable::Result fill(const std::vector<QueryConditions::Condition> &list, int from,
                              int to) {
        QueryConditions conditions(QueryConditions::codeFields());
        for (const auto &c : list)
            EXPECT_TRUE(conditions.add(c).isEmpty());
        return SummaryTable(*m_db, m_session).fill(conditions, from, to);
    }
    // Rows are read with at, so asking for a row past the end throws instead of reading garbage.
    static QString cell(const SummaryTable::Result &result, int row, int column) {
        return SummaryTable::cellText(result.lines.at(row), column);
    }
};

// P01 still gets a row even though nothing moved in March, because its earlier totals are enough.
TEST_F(SummaryTableTest, ProjectGroupsIncludeThoseWithOnlyEarlierTotals) {
    buildSampleBooks();
    // P02 moved in March; P01 only before (opening 300 and January 150).
    const auto result = fill({{"主项目编码", "起始于", "P"}}, 3, 3);
    expectGolden("summary_projects_march", SummaryTable::titles(), int(result.lines.size()),
                 [&](int row, int column) { return cell(result, row, column); });
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(cell(result, 1, 5), QStringLiteral("P01"));
    // The opening in column 9 is 300 + 150 = 450; with no movement in column 10, the closing in
    // column 12 is also 450.
    EXPECT_EQ(cell(result, 1, 9), QStringLiteral("450.00"));
    EXPECT_EQ(cell(result, 1, 10), QString());
    EXPECT_EQ(cell(result, 1, 12), QStringLiteral("450.00"));
    // This holds the condition text of the last group, account 1122 and project P01, with its
    // trailing "and ".
    EXPECT_EQ(result.lastGroupCondition,
              QStringLiteral("科目编码='1122' and 主项目编码='P01' and "));
}

TEST_F(SummaryTableTest, AccountConditionGroupsByAccountOnly) {
    buildSampleBooks();
    // A condition only on the account code groups by account, so the project columns 3 to 8 stay
    // blank.
    const auto result = fill({{"科目编码", "起始于", "1002"}}, 1, 3);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(cell(result, 0, 1), QStringLiteral("100201"));
    EXPECT_EQ(cell(result, 0, 2), QStringLiteral("工商银行"));
    EXPECT_EQ(cell(result, 0, 9), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(result, 0, 10), QStringLiteral("200.00"));
    EXPECT_EQ(cell(result, 0, 11), QStringLiteral("50.50"));
    // Closing = opening + debit - credit: 1,000.00 + 200.00 - 50.50 = 1,149.50.
    EXPECT_EQ(cell(result, 0, 12), QStringLiteral("1,149.50"));
    // Movement without earlier totals opens at 0.
    EXPECT_EQ(cell(result, 1, 9), QStringLiteral("0.00"));
    EXPECT_EQ(cell(result, 1, 12), QStringLiteral("80.00"));
    for (int column = 3; column <= 8; ++column)
        EXPECT_EQ(cell(result, 0, column), QString()) << column;

    // Two conditions on one field give the same groups.
    const auto twice = fill({{"科目编码", ">=", "1002"}, {"科目编码", "<=", "100299"}}, 1, 3);
    ASSERT_EQ(twice.lines.size(), 2u);
    for (int column = 0; column < 17; ++column)
        EXPECT_EQ(cell(twice, 1, column), cell(result, 1, column)) << column;
}

TEST_F(SummaryTableTest, StockFiguresFollowTheCategory) {
    buildSampleBooks();
    const auto result = fill({{"科目编码", "=", "1405"}}, 3, 3);
    ASSERT_EQ(result.lines.size(), 1u);
    // The 15 brought-forward units match the quantityIn that broughtForward(3) reports for 1405;
    // issuing 3 leaves 12.
    EXPECT_EQ(cell(result, 0, 13), QStringLiteral("15"));
    EXPECT_EQ(cell(result, 0, 15), QStringLiteral("3"));
    EXPECT_EQ(cell(result, 0, 16), QStringLiteral("12"));
    // Without any condition, the table has no lines.
    EXPECT_TRUE(SummaryTable(*m_db, m_session)
                    .fill(QueryConditions(QueryConditions::codeFields()), 1, 3)
                    .lines.empty());
}

} // namespace
