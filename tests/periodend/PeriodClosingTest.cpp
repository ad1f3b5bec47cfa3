// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/PeriodClosingTest.h"

namespace {

// Totals group by account plus asset, main and secondary project, with absent codes read back as
// '-'. For example, the two 1601 lines under A1 sum to 150, while the 1601 line with no asset
// stays a separate row of 30.
TEST_F(PeriodClosingTest, GroupsByCodePatternAndLeavesEmptyTextCodesOut) {
    line("2012-01-03", "1601", 100, 0, "A1");
    line("2012-01-09", "1601", 50, 0, "A1");
    line("2012-01-10", "1601", 30, 0);
    line("2012-01-11", "1122", 0, 40, nullptr, "P1");
    line("2012-01-12", "1122", 0, 5, "A1", "P1", "S1");
    // The eighth argument is the stock-in quantity, which becomes 入库合计 3.
    line("2012-01-13", "1405", 7, 0, nullptr, nullptr, nullptr, 3);
    line("2012-01-14", "1002", 1, 0, ""); // empty text: belongs to no pattern
    line("2012-02-01", "1002", 999, 0);   // another month
    ASSERT_EQ(close(), Result::Closed);
    EXPECT_EQ(totals(1),
              (QStringList{"1122|-|P1|-|0|40|0", "1122|A1|P1|S1|0|5|0", "1405|-|-|-|7|0|3",
                           "1601|-|-|-|30|0|0", "1601|A1|-|-|150|0|0"}));
    // Only the current period, January, is closed, so the February line yields no period 2 rows.
    EXPECT_TRUE(totals(2).isEmpty());
}

TEST_F(PeriodClosingTest, RefusalsComeFirstAndChangeNothing) {
    line("2012-01-03", "1002", 10, 0, nullptr, nullptr, nullptr, 0, false);
    // Unaudited lines are refused for the default user; switching to a poster then shows that both
    // closing and cancelling need a permission that role lacks.
    EXPECT_EQ(close(), Result::UnauditedRows);
    actAs(QStringLiteral("2"), QStringLiteral("记账员"), Permission::Poster);
    EXPECT_EQ(close(), Result::NotPermitted);
    EXPECT_EQ(PeriodClosing(*m_db, m_session).cancel(), Result::NotPermitted);
    // None of the refusals wrote a 结账 row.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账")).toInt(), 0);
    EXPECT_EQ(PeriodClosing::message(Result::UnauditedRows),
              QStringLiteral("结账失败,有凭证未记账或未审核"));
}

TEST_F(PeriodClosingTest, FailureMidwayLeavesNoRows) {
    line("2012-01-03", "1002", 10, 0);
    line("2012-01-04", "1001", 10, 0);
    // The 1002 row's insert fails after the 1001 row may already have been written, and the count
    // below shows nothing of the closing remains.
    failInsertsWhere(QStringLiteral("结账"), QStringLiteral("科目编码"), QStringLiteral("1002"));
    EXPECT_THROW(close(), DatabaseError);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账")).toInt(), 0);
}

TEST_F(PeriodClosingTest, CancelAtPeriodOneKeepsOpeningBalances) {
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计) values (0, '1002', 5)"));
    // Cancelling at period 1 leaves the period 0 opening row in place.
    EXPECT_EQ(PeriodClosing(*m_db, m_session).cancel(), Result::Cancelled);
    EXPECT_EQ(totals(0).size(), 1);
}

} // namespace
