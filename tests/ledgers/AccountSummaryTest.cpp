// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/AccountSummary.h"
#include "ledgers/LedgerBooks.h"

namespace {

// fill runs AccountSummary over the fixture's database and session, by default for the first
// quarter of 2012.
class AccountSummaryTest : public LedgerBooks {
protected:
    std::vector<AccountSummary::Line>
    fill(bool multiLevel, std::optional<AccountSummary::NumberRange> numbers = std::nullopt,
         QDate from = QDate(2012, 1, 1), QDate to = QDate(2012, 3, 31)) {
        return AccountSummary(*m_db, m_session).fill(from, to, multiLevel, numbers);
    }
};

// The golden file fixes every title and cell, and total debits must equal total credits across all
// lines.
TEST_F(AccountSummaryTest, LevelOneSumsSubAccountsAndBalances) {
    buildSampleBooks();
    const auto lines = fill(false);
    expectGolden(
        "account_summary_q1", AccountSummary::titles(), int(lines.size()),
        [&](int row, int column) { return AccountSummary::cellText(lines.at(row), column); });
    Money debit;
    Money credit;
    for (const auto &line : lines) {
        debit += line.debit;
        credit += line.credit;
    }
    EXPECT_EQ(debit, credit);
}

TEST_F(AccountSummaryTest, MultiLevelKeepsAccountsApartWithoutParentTotals) {
    buildSampleBooks();
    // Voucher 5 posts to parent 1002 itself, so multi-level mode must list 1002 as its own line,
    // just before 100201.
    addLine(5, "2012-03-21", "1002", 1, 0);
    addLine(5, "2012-03-21", "5001", 0, 1);
    QStringList codes;
    for (const auto &line : fill(true))
        codes << line.code;
    EXPECT_TRUE(codes.contains("1002"));
    EXPECT_TRUE(codes.contains("100201"));
    EXPECT_TRUE(codes.contains("100202"));
    EXPECT_EQ(codes.indexOf("1002") + 1, codes.indexOf("100201"));
}

TEST_F(AccountSummaryTest, NumberRangeSelectsThoseNumbersInEveryMonth) {
    buildSampleBooks();
    // Only vouchers numbered 1 are summed, in each month of the range; columns 3 and 4 are
    // compared as shown text; April has no entries, so that range gives no lines.
    const auto lines = fill(false, AccountSummary::NumberRange{1, 1});
    QStringList shown;
    for (const auto &line : lines)
        shown << line.code + QLatin1Char('=') + AccountSummary::cellText(line, 3) +
                     QLatin1Char('/') + AccountSummary::cellText(line, 4);
    EXPECT_EQ(shown, QStringList({"1002=280.00/30.00", "2202=30.00/0.00", "5001=0.00/280.00"}));
    EXPECT_TRUE(fill(false, std::nullopt, QDate(2012, 4, 1), QDate(2012, 4, 30)).empty());
}

} // namespace
