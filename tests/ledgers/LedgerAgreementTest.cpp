// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/AccountSummary.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Journal.h"
#include "ledgers/LedgerBooks.h"

#include <cmath>

namespace {

// The reports read the same books by different roads (period totals, voucher rows, running
// sums); on books with opening balances, closed months and an open month they must agree.
class LedgerAgreementTest : public LedgerBooks {
protected:
    // Each test in this fixture starts from the full sample books.
    void SetUp() override {
        LedgerBooks::SetUp();
        buildSampleBooks();
    }
};

TEST_F(LedgerAgreementTest, BalanceTableClosingEqualsTheDetailLedgersLastBalance) {
    const auto table = BalanceTable(*m_db, m_session).fill({}, true, 1, 3);
    int compared = 0;
    for (const BalanceTable::Line &row : table) {
        // Rows without a closing value or a debit value are skipped. Every other account is
        // compared with its own ledger over periods 1 to 3.
        if (!row.closing || !row.debit)
            continue;
        QueryConditions condition(QueryConditions::codeFields());
        ASSERT_EQ(condition.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), row.code}),
                  QString());
        const auto ledger = DetailLedger(*m_db, m_session).fill(condition.sql(), 1, 3);
        // The ledger's last line carries the closing running balance, for example 1,149.50 for
        // 100201.
        ASSERT_TRUE(ledger.back().balance) << row.code.toStdString();
        EXPECT_EQ(*ledger.back().balance, *row.closing) << row.code.toStdString();
        ++compared;
    }
    // At least six accounts must have been compared, so an empty or filtered-out table cannot
    // pass.
    EXPECT_GE(compared, 6) << "1002, 100201, 100202, 1122, 1405, 2202, 5001 …";
}

TEST_F(LedgerAgreementTest, AccountSummaryTotalsEqualTheJournals) {
    const auto summary =
        AccountSummary(*m_db, m_session).fill(QDate(2012, 1, 1), QDate(2012, 3, 31), false);
    Money summaryDebit;
    Money summaryCredit;
    for (const AccountSummary::Line &line : summary) {
        summaryDebit += line.debit;
        summaryCredit += line.credit;
    }
    QueryConditions all(QueryConditions::voucherFields());
    ASSERT_EQ(all.add({QStringLiteral("凭证编号"), QStringLiteral(">"), QStringLiteral("0")}),
              QString());
    Money journalDebit;
    Money journalCredit;
    for (const Journal::Line &line : Journal(*m_db).lines(all.sql())) {
        journalDebit += line.debit;
        journalCredit += line.credit;
    }
    EXPECT_EQ(summaryDebit, journalDebit);
    EXPECT_EQ(summaryCredit, journalCredit);
    // 610.50 = 200 + 150 + 30 + 50 + 80 + 20.50 + 60 + 20, the debit of every sample row across
    // the three months.
    EXPECT_EQ(journalDebit, money(610.5));
}

} // namespace
