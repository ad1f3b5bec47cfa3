// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/CashFlowDetail.h"
#include "ledgers/LedgerBooks.h"

namespace {

class CashFlowDetailTest : public LedgerBooks {};

TEST_F(CashFlowDetailTest, UnassignedRowsOfCashFlowAccounts) {
    buildSampleBooks();
    CashFlowDetail detail(*m_db, m_session);
    const auto lines = detail.unassigned(3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CashFlowDetail::cellText(lines[0], 2), QStringLiteral("未分配流量"));
    EXPECT_EQ(CashFlowDetail::cellText(lines[1], 0), QStringLiteral("2"));
    EXPECT_EQ(CashFlowDetail::cellText(lines[1], 2), QStringLiteral("100202"));
    EXPECT_EQ(CashFlowDetail::cellText(lines[1], 6), QStringLiteral("80.00"));
    EXPECT_EQ(CashFlowDetail::highlight(lines[1], 1), Highlight::Attention);
    EXPECT_EQ(CashFlowDetail::highlight(lines[1], 2), Highlight::None);
}

// Money moved between cash accounts (a deposit, a transfer between banks) is no cash flow; a
// voucher that also touches another account still needs the item on its cash lines.
TEST_F(CashFlowDetailTest, TransfersBetweenCashAccountsNeedNoItem) {
    buildSampleBooks();
    addLine(5, "2012-03-21", "100202", 300, 0);
    addLine(5, "2012-03-21", "100201", 0, 300);
    // Same number, another month: not part of March's voucher 5.
    addLine(5, "2012-02-21", "5001", 0, 1);
    CashFlowDetail detail(*m_db, m_session);
    const auto lines = detail.unassigned(3);
    ASSERT_EQ(lines.size(), 2u); // the header and voucher 1's 100202, as before
    EXPECT_EQ(lines[1].voucherNumber, 1);

    addLine(5, "2012-03-21", "5602", 2, 0);
    addLine(5, "2012-03-21", "100201", 0, 2);
    EXPECT_EQ(detail.unassigned(3).size(), 5u); // now voucher 5 moves cash out: its 3 lines
}

TEST_F(CashFlowDetailTest, ItemsWithTheirRowsAndColouredTotals) {
    buildSampleBooks();
    // Item 03 gets money both ways in March.
    Extra both;
    both.cashFlow = "03";
    addLine(9, "2012-03-25", "100202", 500, 0, both);
    addLine(10, "2012-03-26", "100202", 0, 100, both);
    CashFlowDetail detail(*m_db, m_session);
    const auto lines = detail.search({}, 3);
    expectGolden(
        "cashflow_march", CashFlowDetail::titles(), int(lines.size()),
        [&](int row, int column) { return CashFlowDetail::cellText(lines.at(row), column); });
    // 01: no rows, green total of zeros; 02: one credit row, green; 03: both ways, orange.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(CashFlowDetail::highlight(lines[1], 1), Highlight::Total);
    EXPECT_EQ(CashFlowDetail::highlight(lines[4], 7), Highlight::Total);
    EXPECT_EQ(CashFlowDetail::highlight(lines[8], 1), Highlight::Attention);
    EXPECT_EQ(CashFlowDetail::highlight(lines[8], 0), Highlight::None);

    EXPECT_EQ(detail.search("借款", 3).size(), 4u);
    EXPECT_TRUE(detail.search("%", 3).empty());
    EXPECT_TRUE(detail.search("没有", 3).empty());
}

} // namespace
