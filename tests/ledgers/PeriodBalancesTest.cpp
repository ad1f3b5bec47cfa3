#include "ledgers/PeriodBalances.h"
#include "ledgers/LedgerBooks.h"

namespace {

class PeriodBalancesTest : public LedgerBooks {};

TEST(PeriodBalancesRules, CategoryDecidesTheDirection) {
    const struct {
        const char *category;
        BalanceSide side;
    } cases[] = {{"资产", BalanceSide::Debit},  {"成本", BalanceSide::Debit},
                 {"损益", BalanceSide::Debit},  {"负债", BalanceSide::Credit},
                 {"权益", BalanceSide::Credit}, {"收入", BalanceSide::Credit},
                 {"", BalanceSide::None},       {"资产 ", BalanceSide::None}};
    for (const auto &c : cases)
        EXPECT_EQ(PeriodBalances::sideOf(QString::fromUtf8(c.category)), c.side) << c.category;
}

TEST(PeriodBalancesRules, BalancesAreRoundedHalfAwayFromZero) {
    EXPECT_EQ(PeriodBalances::balance(BalanceSide::Debit, {1.005, 0, 0, 0}), 1.01);
    EXPECT_EQ(PeriodBalances::balance(BalanceSide::Credit, {1.005, 0, 0, 0}), -1.01);
    EXPECT_EQ(PeriodBalances::stock(BalanceSide::Credit, {0, 0, 2, 5.125}), 3.13);
    EXPECT_FALSE(PeriodBalances::balance(BalanceSide::None, {1, 0, 0, 0}));
    // 0.1 + 0.2 carried on gives exactly 0.3 once rounded.
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Debit, 0.1, 0.2, 0), 0.3);
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Credit, 50.0, 30, 100), 120.0);
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Debit, std::nullopt, 5, 2), 3.0);
    EXPECT_FALSE(PeriodBalances::carry(BalanceSide::None, 1.0, 5, 2));
}

TEST_F(PeriodBalancesTest, GroupsMovementsAndEarlierTotalsPerCode) {
    buildSampleBooks();
    PeriodBalances balances(*m_db, m_session);
    const auto march = balances.movements(3, 3);
    EXPECT_DOUBLE_EQ(march.value("100201").credit, 20.5);
    EXPECT_DOUBLE_EQ(march.value("100202").debit, 80);
    EXPECT_FALSE(march.contains("2202"));
    const Totals bank = PeriodBalances::subtree(march, "1002");
    EXPECT_DOUBLE_EQ(bank.debit, 80);
    EXPECT_DOUBLE_EQ(bank.credit, 20.5);

    // Before period 1 only the opening balances count; before 3 the two closed months too.
    EXPECT_DOUBLE_EQ(balances.broughtForward(1).value("100201").debit, 1000);
    const Totals before3 = balances.broughtForward(3).value("100201");
    EXPECT_DOUBLE_EQ(before3.debit, 1200);
    EXPECT_DOUBLE_EQ(before3.credit, 30);
    EXPECT_DOUBLE_EQ(balances.broughtForward(3).value("1405").quantityIn, 15);
}

} // namespace
