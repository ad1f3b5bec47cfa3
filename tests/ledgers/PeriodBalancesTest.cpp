// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/PeriodBalances.h"
#include "ledgers/LedgerBooks.h"

namespace {

// Adds nothing to LedgerBooks, so the tests that use it get the shared database, session and
// sample books from it; tests that need no books use plain TEST instead.
class PeriodBalancesTest : public LedgerBooks {};

// sideOf matches the category text exactly: an empty category, or "资产" with a trailing space, gets
// BalanceSide::None rather than a trimmed match.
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

TEST(PeriodBalancesRules, BalancesFollowTheSideExactly) {
    // A credit-side account negates debit minus credit, so 1.01 on the debit side of a credit
    // account gives -1.01.
    EXPECT_EQ(PeriodBalances::balance(BalanceSide::Debit, {money(1.01), money(0)}), money(1.01));
    EXPECT_EQ(PeriodBalances::balance(BalanceSide::Credit, {money(1.01), money(0)}), money(-1.01));
    // The expected 3.13 is 5.125 minus 2 for a credit account, rounded to two places.
    EXPECT_EQ(PeriodBalances::stock(BalanceSide::Credit, {Money(), Money(), 2, 5.125}), 3.13);
    EXPECT_FALSE(PeriodBalances::balance(BalanceSide::None, {money(1), Money()}));
    // The test expects money(0.3) itself, so the sum must not drift the way plain doubles do with
    // 0.1 + 0.2.
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Debit, money(0.1), money(0.2), Money()),
              money(0.3));
    // On the credit side, credit adds and debit subtracts: 50 + 100 - 30 = 120.
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Credit, money(50), money(30), money(100)),
              money(120));
    // A missing opening counts as zero: 0 + 5 - 2 = 3.
    EXPECT_EQ(PeriodBalances::carry(BalanceSide::Debit, std::nullopt, money(5), money(2)),
              money(3));
    EXPECT_FALSE(PeriodBalances::carry(BalanceSide::None, money(1), money(5), money(2)));
    EXPECT_EQ(PeriodBalances::carryStock(BalanceSide::Debit, 0.1, 0.2, 0), 0.3);
}

// movements keys its totals by account code, and a code with no movement in the range has no key
// at all, as 2202 shows for March.
TEST_F(PeriodBalancesTest, GroupsMovementsAndEarlierTotalsPerCode) {
    buildSampleBooks();
    PeriodBalances balances(*m_db, m_session);
    const auto march = balances.movements(3, 3);
    EXPECT_EQ(march.value("100201").credit, money(20.5));
    EXPECT_EQ(march.value("100202").debit, money(80));
    EXPECT_FALSE(march.contains("2202"));
    // subtree adds the codes under 1002: the debit 80 comes from 100202 and the credit 20.5 from
    // 100201.
    const Totals bank = PeriodBalances::subtree(march, "1002");
    EXPECT_EQ(bank.debit, money(80));
    EXPECT_EQ(bank.credit, money(20.5));

    // Before period 1 only the opening balances count; before 3 the two closed months too.
    EXPECT_EQ(balances.broughtForward(1).value("100201").debit, money(1000));
    // Before period 3, the opening debit of 1000 gains 200 from January and February, giving 1200.
    const Totals before3 = balances.broughtForward(3).value("100201");
    EXPECT_EQ(before3.debit, money(1200));
    EXPECT_EQ(before3.credit, money(30));
    EXPECT_DOUBLE_EQ(balances.broughtForward(3).value("1405").quantityIn, 15);
}

// The overview reads each month's movements in one pass; they are the months' own movements.
TEST_F(PeriodBalancesTest, MonthlyMovementsAreEachMonthsMovements) {
    buildSampleBooks();
    PeriodBalances balances(*m_db, m_session);
    // Index month - 1 holds that month, so the vector has one entry per month from 1 to 3.
    const auto months = balances.monthlyMovements(1, 3);
    ASSERT_EQ(months.size(), 3u);
    for (int month = 1; month <= 3; ++month) {
        const auto single = balances.movements(month, month);
        const auto &folded = months[size_t(month - 1)];
        // Equal key counts, along with the per-key checks below, mean the folded month has no
        // codes that the single-month read lacks.
        EXPECT_EQ(folded.keys().size(), single.keys().size()) << month;
        for (auto it = single.begin(); it != single.end(); ++it) {
            EXPECT_EQ(folded.value(it.key()).debit, it.value().debit) << month << it.key();
            EXPECT_EQ(folded.value(it.key()).credit, it.value().credit) << month << it.key();
        }
    }
    EXPECT_EQ(months[2].value("100202").debit, money(80));
}

} // namespace
