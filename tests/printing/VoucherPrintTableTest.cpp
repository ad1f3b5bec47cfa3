// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintTable.h"
#include "voucher/Voucher.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A voucher of n lines: odd lines debit 1002 with 10 × i, even lines credit 5001 likewise.
Voucher voucherOf(int lines, int number = 7) {
    // Every voucher built here shares the date, attachment count and signer names that blockHeader
    // and kSignature expect.
    Voucher v;
    v.number = number;
    v.date = QDate(2012, 3, 5);
    v.attachments = 2;
    v.makerName = QStringLiteral("张三");
    v.posterName = QStringLiteral("李四");
    for (int i = 1; i <= lines; ++i) {
        VoucherLine line;
        line.summary = QStringLiteral("摘要%1").arg(i);
        line.accountDisplay = i % 2 ? QStringLiteral("银行存款") : QStringLiteral("实收资本");
        (i % 2 ? line.debit : line.credit) = Money::fromCents(1000 * i);
        v.lines.push_back(line);
    }
    return v;
}

// Every other layout field keeps its default.
PrintLayout layoutWith(int rowsPerPage) {
    PrintLayout layout;
    layout.rowsPerPage = rowsPerPage;
    return layout;
}

// Each row as its cell texts joined by "|".
QStringList rowsOf(const PrintTable &table) {
    QStringList rows;
    for (const PrintRow &row : table.rows)
        rows << row.texts().join(QLatin1Char('|'));
    return rows;
}

// These are the five rows that open every page: title, company, date, the number with page/pages,
// and the column captions.
QStringList blockHeader(int page, int pages) {
    return {QStringLiteral("记账凭证"), QStringLiteral("测试公司"), QStringLiteral("2012年3月5日"),
            QStringLiteral("凭证号:7     %1/%2").arg(page).arg(pages),
            QStringLiteral("摘要|科目|借方|贷方")};
}

// The expected text of line i; i = 4 gives "摘要4|实收资本||40.00", with an empty debit cell.
QString line(int i) {
    const QString amount = QString::number(10 * i) + QStringLiteral(".00");
    return i % 2 ? QStringLiteral("摘要%1|银行存款|%2|").arg(i).arg(amount)
                 : QStringLiteral("摘要%1|实收资本||%2").arg(i).arg(amount);
}

// 审核 is blank because voucherOf sets no auditor name.
const QString kSignature = QStringLiteral("附件:2|审核:|记账:李四|制单:张三");
// A filler row has four empty cells, which pad a page to its rows-per-page count.
const QString kFiller = QStringLiteral("|||");

// Debits 10 + 30 + 50 = 90.00 and credits 20 + 40 = 60.00. The five lines fill the five rows
// exactly, so no filler is added.
TEST(VoucherPrintTableTest, FiveLinesOnFiveRowsMakeOnePageWithTotalsAndNoFiller) {
    VoucherPrintTable builder(layoutWith(5), QStringLiteral("测试公司"));
    builder.append(voucherOf(5));
    QStringList expected = blockHeader(1, 1);
    for (int i = 1; i <= 5; ++i)
        expected << line(i);
    expected << QStringLiteral("合计|90.00|60.00") << kSignature;
    EXPECT_EQ(rowsOf(builder.table()), expected);
}

TEST(VoucherPrintTableTest, SevenLinesOnFiveRowsCarryTheTotalsAndFillersOnThePageTwo) {
    VoucherPrintTable builder(layoutWith(5), QStringLiteral("测试公司"));
    builder.append(voucherOf(7));
    QStringList expected = blockHeader(1, 2);
    for (int i = 1; i <= 5; ++i)
        expected << line(i);
    expected << QStringLiteral("合计||") << kSignature << blockHeader(2, 2) << line(6) << line(7)
             << kFiller << kFiller << kFiller << QStringLiteral("合计|160.00|120.00") << kSignature;
    EXPECT_EQ(rowsOf(builder.table()), expected);
}

// Seven pages of one line each; only page 7 carries amounts in its 合计 row.
TEST(VoucherPrintTableTest, OneRowPerPageGivesEveryLineItsOwnBlock) {
    VoucherPrintTable builder(layoutWith(1), QStringLiteral("测试公司"));
    builder.append(voucherOf(7));
    QStringList expected;
    for (int i = 1; i <= 7; ++i)
        expected << blockHeader(i, 7) << line(i)
                 << (i == 7 ? QStringLiteral("合计|160.00|120.00") : QStringLiteral("合计||"))
                 << kSignature;
    EXPECT_EQ(rowsOf(builder.table()), expected);
}

// Treated as one row per page, two lines make two pages of 5 + 1 + 1 + 1 = 8 rows, so 16 rows.
// Only the first page's total is empty.
TEST(VoucherPrintTableTest, AZeroLinesPerPageIsTakenAsOne) {
    VoucherPrintTable builder(layoutWith(0), QStringLiteral("测试公司"));
    builder.append(voucherOf(2));
    EXPECT_EQ(rowsOf(builder.table()).count(QStringLiteral("合计||")), 1);
    EXPECT_EQ(builder.table().rows.size(), 16u);
}

// The three lines fill rows 5–7, two fillers take rows 8–9, and row 10 is the total.
TEST(VoucherPrintTableTest, AmountsPrintWithTwoDecimalsAndAnEmptyCellForZero) {
    Voucher v = voucherOf(0);
    VoucherLine credit;
    credit.accountDisplay = QStringLiteral("实收资本");
    credit.credit = Money::fromCents(123450);
    VoucherLine debit;
    debit.accountDisplay = QStringLiteral("银行存款");
    debit.debit = Money::fromCents(123450);
    VoucherLine rest;
    // A zero amount prints as an empty cell, so this line's row is entirely blank.
    rest.debit = Money();
    v.lines = {credit, debit, rest};
    VoucherPrintTable builder(layoutWith(5), QStringLiteral("测试公司"));
    builder.append(v);
    const QStringList rows = rowsOf(builder.table());
    EXPECT_EQ(rows[5], QStringLiteral("|实收资本||1234.50"));
    EXPECT_EQ(rows[6], QStringLiteral("|银行存款|1234.50|"));
    EXPECT_EQ(rows[7], QStringLiteral("|||"));
    EXPECT_EQ(rows[10], QStringLiteral("合计|1234.50|1234.50"));
}

// With two rows per page, three lines make two pages of 5 + 2 + 1 + 1 = 9 rows, so 18 rows.
TEST(VoucherPrintTableTest, RowsCarryTheirHeightsFontsAlignmentsAndRules) {
    PrintLayout layout = layoutWith(2);
    layout.totalRowHeight = 81.9; // used whole
    layout.titleRowHeight = 91;
    layout.companyRowHeight = 61;
    layout.dateRowHeight = 62;
    layout.headerRowHeight = 83;
    layout.signatureRowHeight = 101;
    VoucherPrintTable builder(layout, QStringLiteral("测试公司"));
    builder.append(voucherOf(3));
    const std::vector<PrintRow> &rows = builder.table().rows;
    ASSERT_EQ(rows.size(), 18u);

    const PrintRow &title = rows[0];
    EXPECT_TRUE(title.startsSheet);
    EXPECT_EQ(title.height, 91);
    EXPECT_EQ(title.rules, RowRules::None);
    ASSERT_EQ(title.cells.size(), 1u);
    EXPECT_EQ(title.cells[0].span, 4);
    EXPECT_EQ(title.cells[0].fontName, QStringLiteral("黑体"));
    EXPECT_EQ(title.cells[0].fontSize, 50);
    EXPECT_EQ(title.cells[0].alignment, CellAlignment::Centre);
    EXPECT_EQ(rows[1].height, 61);
    EXPECT_EQ(rows[2].height, 62);
    EXPECT_EQ(rows[3].height, 0); // the table's default
    EXPECT_EQ(rows[3].cells[0].alignment, CellAlignment::Right);
    EXPECT_EQ(rows[4].height, 83);
    EXPECT_EQ(rows[4].rules, RowRules::Ruled);
    EXPECT_EQ(rows[4].cells[1].fontSize, 35);

    const PrintRow &firstLine = rows[5];
    // Line rows take their height from totalRowHeight, truncated from 81.9 to 81.
    EXPECT_EQ(firstLine.height, 81);
    EXPECT_EQ(firstLine.rules, RowRules::Ruled);
    EXPECT_EQ(firstLine.cells[1].alignment, CellAlignment::Left);
    EXPECT_EQ(firstLine.cells[2].alignment, CellAlignment::Right);
    EXPECT_EQ(firstLine.cells[3].fontSize, 35);

    // Row 7 is page 1's total with no amounts; its caption spans two columns, so three cells cover
    // the four columns.
    const PrintRow &emptyTotal = rows[7];
    EXPECT_EQ(emptyTotal.cells[0].span, 2);
    EXPECT_EQ(emptyTotal.cells[0].fontSize, 0);
    const PrintRow &signature = rows[8];
    EXPECT_EQ(signature.height, 101);
    EXPECT_EQ(signature.rules, RowRules::TopRule);
    // Each page is 9 rows long, so row 9 opens the second sheet.
    EXPECT_TRUE(rows[9].startsSheet);
    const PrintRow &filler = rows[15];
    EXPECT_EQ(filler.texts().join(QLatin1Char('|')), kFiller);
    EXPECT_EQ(filler.height, 81);
    EXPECT_EQ(filler.rules, RowRules::Ruled);
    const PrintRow &total = rows[16];
    EXPECT_EQ(total.cells[0].alignment, CellAlignment::Left);
    EXPECT_EQ(total.cells[2].alignment, CellAlignment::Right);
    EXPECT_EQ(total.cells[2].fontSize, 35);
    // These are the four column widths the table carries for this layout.
    EXPECT_EQ(builder.table().columnWidths, (std::array<int, 4>{420, 550, 400, 400}));
}

} // namespace
