// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/DetailLedger.h"
#include "ledgers/LedgerBooks.h"

namespace {

// Helpers that turn one 科目编码 condition into the SQL form that DetailLedger::fill and addSubtotals
// take, plus a reader for one cell of a filled ledger.
class DetailLedgerTest : public LedgerBooks {
protected:
    // Builds a 起始于 condition, which the windows show as a like prefix such as '1002%', so a parent
    // code also picks up its sub-accounts 100201 and 100202.
    static QueryConditions::Sql startsWith(const QString &code) {
        QueryConditions conditions(QueryConditions::codeFields());
        conditions.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), code});
        return conditions.sql();
    }
    // Builds an exact-match condition on one account code, so sub-accounts are not included.
    static QueryConditions::Sql account(const QString &code) {
        QueryConditions conditions(QueryConditions::codeFields());
        conditions.add({QStringLiteral("科目编码"), QStringLiteral("="), code});
        return conditions.sql();
    }
    static QString cell(const std::vector<DetailLedger::Line> &lines, int row, int column) {
        return DetailLedger::cellText(lines.at(row), column);
    }
};

TEST_F(DetailLedgerTest, BankAccountsOverTheQuarterWithSubtotals) {
    buildSampleBooks();
    DetailLedger ledger(*m_db, m_session);
    // Covers the quarter from period 1 to 3. addSubtotals must then be given the same condition
    // and the same start period again.
    auto lines = ledger.fill(startsWith("1002"), 1, 3);
    ASSERT_TRUE(ledger.addSubtotals(lines, startsWith("1002"), 1));
    expectGolden("detail_1002_q1", DetailLedger::titles(), int(lines.size()),
                 [&](int row, int column) { return cell(lines, row, column); });
    // The last 本年累计 is the base (nothing closed before period 1) plus the three months.
    EXPECT_EQ(cell(lines, int(lines.size()) - 1, 1), QStringLiteral("本年累计"));
    // Debit 280.00 is 200 received in January plus 80 in March; credit 50.50 is 30 paid in
    // February plus 20.50 in March.
    EXPECT_EQ(cell(lines, int(lines.size()) - 1, 4), QStringLiteral("280.00"));
    EXPECT_EQ(cell(lines, int(lines.size()) - 1, 5), QStringLiteral("50.50"));

    // Pressing "小计" again inserts nothing.
    const size_t count = lines.size();
    // The ledger already holds its pairs, so the call returns false and leaves the vector as it
    // was.
    EXPECT_FALSE(ledger.addSubtotals(lines, startsWith("1002"), 1));
    EXPECT_EQ(lines.size(), count);
}

// buildSampleBooks is not called here, so only these three rows count. The running balance is
// credit minus debit: 50 opening, plus 100 credit gives 150, minus 30 debit gives 120.
TEST_F(DetailLedgerTest, LiabilityRunsCreditMinusDebit) {
    addOpening("2202", 0, 50);
    addLine(1, "2012-01-05", "2202", 0, 100);
    addLine(2, "2012-01-06", "2202", 30, 0);
    const auto lines = DetailLedger(*m_db, m_session).fill(account("2202"), 1, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(cell(lines, 0, 6), QStringLiteral("50.00"));
    EXPECT_EQ(cell(lines, 1, 6), QStringLiteral("150.00"));
    EXPECT_EQ(cell(lines, 2, 6), QStringLiteral("120.00"));
    EXPECT_EQ(cell(lines, 1, 4), QString()); // debit 0 shows empty, not 0
    // Column 0 numbers the rows from 1 and counts the brought-forward line, so the third row shows
    // 3.
    EXPECT_EQ(cell(lines, 2, 0), QStringLiteral("3"));
}

TEST_F(DetailLedgerTest, BroughtForwardHoldsOpeningAndClosedMonthsBeforeTheRange) {
    buildSampleBooks();
    const struct {
        int from;
        const char *balance;
        const char *stock;
    } cases[] = {{1, "1,000.00", "0"}, {2, "1,200.00", "0"}, {3, "1,170.00", "0"}};
    for (const auto &c : cases) {
        const auto lines = DetailLedger(*m_db, m_session).fill(account("100201"), c.from, 3);
        EXPECT_EQ(cell(lines, 0, 1), QStringLiteral("上期余额"));
        EXPECT_EQ(cell(lines, 0, 6), QString::fromUtf8(c.balance)) << c.from;
        EXPECT_EQ(cell(lines, 0, 18), QString::fromUtf8(c.stock)) << c.from;
    }
    // Stock runs with the amounts: 10 opening, 5 in during February, 3 out in March.
    const auto stock = DetailLedger(*m_db, m_session).fill(account("1405"), 1, 3);
    // 1405 has no January rows, so the result is the brought-forward line plus the February and
    // March lines.
    ASSERT_EQ(stock.size(), 3u);
    EXPECT_EQ(cell(stock, 0, 18), QStringLiteral("10"));
    EXPECT_EQ(cell(stock, 1, 18), QStringLiteral("15"));
    EXPECT_EQ(cell(stock, 2, 18), QStringLiteral("12"));
    // 200 opening, plus 50 bought in February, minus 20 issued in March, gives 230.
    EXPECT_EQ(cell(stock, 2, 6), QStringLiteral("230.00"));
}

TEST_F(DetailLedgerTest, OneMonthGivesOnePairAndNoLinesGiveThePairAfterBroughtForward) {
    buildSampleBooks();
    DetailLedger ledger(*m_db, m_session);
    // A single month, March. The four lines are brought forward 1,170, the 20.50 payment, 本月合计 and
    // 本年累计.
    auto march = ledger.fill(account("100201"), 3, 3);
    ASSERT_TRUE(ledger.addSubtotals(march, account("100201"), 3));
    ASSERT_EQ(march.size(), 4u);
    EXPECT_EQ(cell(march, 2, 1), QStringLiteral("本月合计"));
    EXPECT_EQ(cell(march, 2, 5), QStringLiteral("20.50"));
    // 1,170.00 minus March's 20.50.
    EXPECT_EQ(cell(march, 2, 6), QStringLiteral("1,149.50"));
    // The year to date adds the closed January and February, not the opening balance.
    EXPECT_EQ(cell(march, 3, 4), QStringLiteral("200.00"));
    // Debit 200 is January's receipt. Credit 50.50 is February's 30 plus March's 20.50.
    EXPECT_EQ(cell(march, 3, 5), QStringLiteral("50.50"));
    EXPECT_EQ(DetailLedger::highlight(march.at(3), 1), Highlight::Total);
    EXPECT_EQ(DetailLedger::highlight(march.at(1), 1), Highlight::None);

    // 2202 has no March rows, so fill returns only the brought-forward line: 500 credit opening,
    // minus 30, plus 50 in February, gives 520. addSubtotals still appends a pair after it.
    auto none = ledger.fill(account("2202"), 3, 3);
    ASSERT_EQ(none.size(), 1u);
    ASSERT_TRUE(ledger.addSubtotals(none, account("2202"), 3));
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(cell(none, 1, 4), QStringLiteral("0.00"));
    EXPECT_EQ(cell(none, 1, 6), QStringLiteral("520.00"));
    // The year to date for 2202 is debit 30 and credit 50, both from February.
    EXPECT_EQ(cell(none, 2, 4), QStringLiteral("30.00"));
    EXPECT_EQ(cell(none, 2, 5), QStringLiteral("50.00"));
}

// 9001 is put in category 其他, and its ledger row is expected to show neither a balance nor stock.
TEST_F(DetailLedgerTest, AccountOfAnotherCategoryLeavesBalanceEmptyAndTheNextStartsAgain) {
    addAccount("9001", "备查", "其他");
    addOpening("1001", 100, 0);
    addLine(1, "2012-01-05", "9001", 10, 0);
    addLine(2, "2012-01-06", "1001", 5, 0);
    QueryConditions conditions(QueryConditions::codeFields());
    conditions.add({QStringLiteral("科目编码"), QStringLiteral(">="), QStringLiteral("1001")});
    // The condition >= 1001 selects both 1001 and 9001. The first row is the brought-forward 100
    // of 1001's opening.
    const auto lines = DetailLedger(*m_db, m_session).fill(conditions.sql(), 1, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(cell(lines, 0, 6), QStringLiteral("100.00"));
    EXPECT_EQ(cell(lines, 1, 7), QStringLiteral("9001"));
    EXPECT_EQ(cell(lines, 1, 6), QString());
    EXPECT_EQ(cell(lines, 1, 18), QString());
    // An empty cell reads back as 0: the next running balance starts again.
    EXPECT_EQ(cell(lines, 2, 6), QStringLiteral("5.00"));
}

// The value carries quote characters; the test expects no account to match it.
TEST_F(DetailLedgerTest, ConditionValuesAreBoundNotSpliced) {
    buildSampleBooks();
    const auto lines = DetailLedger(*m_db, m_session).fill(account("1002' or '1'='1"), 1, 3);
    ASSERT_EQ(lines.size(), 1u); // the brought-forward line only
    EXPECT_EQ(cell(lines, 0, 6), QStringLiteral("0.00"));
    // With no condition at all, fill returns nothing, not even a brought-forward line.
    EXPECT_TRUE(DetailLedger(*m_db, m_session).fill({}, 1, 3).empty());
}

} // namespace
