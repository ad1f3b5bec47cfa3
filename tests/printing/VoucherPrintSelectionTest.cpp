// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintSelection.h"
#include "data/Database.h"
#include "printing/PrintSettings.h"
#include "printing/VoucherPrintTable.h"
#include "voucher/QueryConditions.h"
#include "voucher/VoucherFixture.h"
#include "voucher/VoucherMarks.h"

namespace {

class VoucherPrintSelectionTest : public VoucherFixture {
protected:
    // A fresh selection on each call reads the fixture's current database and session.
    VoucherPrintSelection selection() { return VoucherPrintSelection(*m_db, m_session); }
    // Loads the saved print layout on every call, so a layout saved partway through a test shapes
    // the next table. Vouchers are appended in the order load returns them, and keys with no
    // voucher contribute nothing.
    PrintTable tableOf(const std::vector<VoucherKey> &keys) {
        VoucherPrintTable builder(PrintSettings(*m_db).load(), m_session.accountSet.companyName);
        for (const Voucher &voucher : selection().load(keys))
            builder.append(voucher);
        return builder.table();
    }
};

// Voucher number 5 exists in both February and March; adding the period condition narrows the
// match to March.
TEST_F(VoucherPrintSelectionTest, NumberAndPeriodSelectOneVoucherOfThatMonth) {
    saveSimple(5, QDate(2012, 2, 10));
    saveSimple(4, QDate(2012, 3, 1));
    saveSimple(5, QDate(2012, 3, 20));
    saveSimple(6, QDate(2012, 3, 21));
    QueryConditions conditions(QueryConditions::voucherFields());
    ASSERT_TRUE(
        conditions.add({QStringLiteral("凭证编号"), QStringLiteral("="), QStringLiteral("5")})
            .isEmpty());
    ASSERT_TRUE(conditions.add({QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("3")})
                    .isEmpty());
    // The single key is number 5 of period 3.
    EXPECT_EQ(selection().select(conditions), (std::vector<VoucherKey>{{5, 3}}));

    // Both lines of every voucher match; each voucher comes once, in date order.
    QueryConditions bySummary(QueryConditions::voucherFields());
    bySummary.add({QStringLiteral("凭证摘要"), QStringLiteral("="), QStringLiteral("摘要")});
    // In date order: 10 Feb gives {5, 2}, then 1 Mar {4, 3}, 20 Mar {5, 3} and 21 Mar {6, 3}.
    // Number 4 comes before 5 in March because it is dated earlier.
    EXPECT_EQ(selection().select(bySummary),
              (std::vector<VoucherKey>{{5, 2}, {4, 3}, {5, 3}, {6, 3}}));
}

TEST_F(VoucherPrintSelectionTest, LinesShowTheAccountWithItsAssetAndTheSignatureNames) {
    // Asset 001 makes the debit on 1601 print as "固定资产-打印机" instead of the bare account name.
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('001', '打印机')"));
    addUser(QStringLiteral("002"), QStringLiteral("王会计"), QString(), QStringLiteral("记账"));
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 1, 8);
    voucher.attachments = 3;
    VoucherLine asset =
        debitLine(QStringLiteral("1601"), QStringLiteral("2,500"), QStringLiteral("购入打印机"));
    asset.assetCode = QStringLiteral("001");
    voucher.lines = {asset, creditLine(QStringLiteral("1002"), QStringLiteral("2500"),
                                       QStringLiteral("购入打印机"))};
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);
    // Posting as user 002 puts 王会计 under 记账. 审核 stays blank because no one audited, and 制单 names
    // the user who saved the voucher.
    actAs(QStringLiteral("002"), QStringLiteral("王会计"), Permission::Poster);
    ASSERT_EQ(VoucherMarks(*m_db, m_session).post({1, 1}), VoucherMarks::Result::Done);

    const PrintTable table = tableOf({{1, 1}, {9, 1}}); // 9 does not exist: left out
    // With the default layout, one voucher of two lines takes 12 rows: 5 heading rows, 5 line rows
    // (two lines and three fillers), the total row and the signature row.
    ASSERT_EQ(table.rows.size(), 12u);
    // Row 1 is the company name taken from the session's account set.
    EXPECT_EQ(table.rows[1].texts(), QStringList{QStringLiteral("测试公司")});
    EXPECT_EQ(table.rows[5].texts().join(QLatin1Char('|')),
              QStringLiteral("购入打印机|固定资产-打印机|2500.00|"));
    EXPECT_EQ(table.rows[6].texts().join(QLatin1Char('|')),
              QStringLiteral("购入打印机|银行存款||2500.00"));
    EXPECT_EQ(table.rows[11].texts().join(QLatin1Char('|')),
              QStringLiteral("附件:3|审核:|记账:王会计|制单:超级管理员"));
}

TEST_F(VoucherPrintSelectionTest, SavedLinesPerPageShapeTheNextPrint) {
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 1, 8);
    for (int i = 0; i < 4; ++i) {
        voucher.lines.push_back(debitLine(QStringLiteral("1002"), QStringLiteral("1")));
        voucher.lines.push_back(creditLine(QStringLiteral("5001"), QStringLiteral("1")));
    }
    ASSERT_EQ(store().save(voucher).result, VoucherStore::SaveResult::Saved);
    // At 5 lines per page, 8 lines need two pages of 5 + 5 + 2 rows each, so 24 rows.
    EXPECT_EQ(tableOf({{1, 1}}).rows.size(), 2u * 12u); // 8 lines on pages of 5
    PrintLayout layout = PrintSettings(*m_db).load();
    layout.rowsPerPage = 8;
    // Saves the layout with 8 rows per page; tableOf reloads it, so the next table is built from
    // the new value.
    PrintSettings(*m_db).save(layout, m_session.user);
    const PrintTable table = tableOf({{1, 1}});
    // 5 heading rows + 8 lines + 合计 + signature = 15 rows, with no filler needed.
    EXPECT_EQ(table.rows.size(), 15u); // one page: 5 + 8 lines + 合计 + signature
    // Row 3 is the voucher number followed by page/pages, here 1/1.
    EXPECT_EQ(table.rows[3].texts().first(), QStringLiteral("凭证号:1     1/1"));
}

} // namespace
