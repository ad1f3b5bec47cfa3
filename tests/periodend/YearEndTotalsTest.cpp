// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/PeriodClosing.h"
#include "periodend/YearEndBooks.h"

namespace {

class YearEndTotalsTest : public YearEndBooks {};

TEST_F(YearEndTotalsTest, PeriodsZeroToElevenPlusTheVouchersOfDecember) {
    yearOfBooks();
    EXPECT_FALSE(YearEndTotals(*m_db, 2012).periodTwelveClosed());
    // One net balance per group on its side, with its net stock.
    EXPECT_EQ(totals(), (QStringList{
                            "1001||||975.10|0.00|0|0",
                            "1122|P1|||300.20|0.00|0|0",
                            "1122|P1|S1||0.00|8.00|0|0",
                            "1405||||40.00|0.00|7|0",
                            "1601||||1.00|0.00|0|0",
                            "1601|||A1|5,100.00|0.00|0|0",
                            "4001||||0.00|6,300.00|0|0",
                        }));
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).coverage().contains(QStringLiteral("12 月尚未结账")));
}

TEST_F(YearEndTotalsTest, SettledGroupsAndCarriedForwardIncomeDropOut) {
    total(0, "1001", nullptr, nullptr, nullptr, 500, 0);
    total(1, "5001", nullptr, nullptr, nullptr, 550, 550);   // income carried forward
    total(1, "1001", nullptr, nullptr, nullptr, 0, 500);     // cash spent to nothing
    total(1, "1405", nullptr, nullptr, nullptr, 0, 0, 5, 2); // stock left, no value
    total(1, "2202", nullptr, nullptr, nullptr, 80, 30);     // a debit balance on a liability
    EXPECT_EQ(totals(), (QStringList{"1405||||0.00|0.00|3|0", "2202||||50.00|0.00|0|0"}));
}

TEST_F(YearEndTotalsTest, AClosedPeriodTwelveIsTakenFromThePeriodTotals) {
    yearOfBooks();
    total(12, "1001", nullptr, nullptr, nullptr, 1, 0);
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).periodTwelveClosed());
    EXPECT_EQ(totals(), (QStringList{
                            "1001||||951.10|0.00|0|0",
                            "1122|P1|||300.20|0.00|0|0",
                            "1405||||70.00|0.00|7|0",
                            "1601||||1.00|0.00|0|0",
                            "1601|||A1|5,000.00|0.00|0|0",
                            "4001||||0.00|6,300.00|0|0",
                        }));
    EXPECT_TRUE(YearEndTotals(*m_db, 2012).coverage().contains(QStringLiteral("全年已结账")));
    m_db->exec(QStringLiteral("delete from 结账"));
    m_db->exec(QStringLiteral("delete from 凭证"));
    EXPECT_TRUE(totals().isEmpty());
}

// December's vouchers are grouped exactly as closing would write them.
TEST_F(YearEndTotalsTest, DecemberMatchesWhatClosingWouldWrite) {
    yearOfBooks();
    const QStringList before = totals();
    // Closing refuses period 12; write its rows as closing groups them, through the same select.
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                       "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) select 12, 合计.* "
                       "from (") +
            PeriodClosing::groupedVoucherTotalsSql() + QStringLiteral(") 合计"),
        {QStringLiteral("2012-12-01"), QStringLiteral("2012-12-31")});
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账 where 结账期间=12")).toInt(),
              4);
    EXPECT_EQ(totals(), before);
}

} // namespace
