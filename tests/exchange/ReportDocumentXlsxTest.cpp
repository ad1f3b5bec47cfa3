// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ReportDocumentXlsx.h"
#include "exchange/XlsxReader.h"
#include "exchange/ZipPackage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two header rows: 科目 spans both, 期末余额 spans 借方|贷方.
ReportDocument twoHeaderDocument() {
    ReportDocument document;
    document.title = QStringLiteral("科目余额表");
    document.formNumber = QStringLiteral("会小企99表");
    document.company = QStringLiteral("星海贸易有限公司");
    document.dateText = QStringLiteral("2026 年 3 月");
    // Each cell is {text, columns spanned, rows spanned}. Because 科目 and 行次 span two rows, the
    // second header row fills only the columns left free, so 借方 and 贷方 land in C and D.
    document.headerRows = {{{QStringLiteral("科目"), 1, 2},
                            {QStringLiteral("行次"), 1, 2},
                            {QStringLiteral("期末余额"), 2, 1}},
                           {{QStringLiteral("借方")}, {QStringLiteral("贷方")}}};
    // Amount columns are written as numbers: "1,234.50" reads back as 1234.5 and "-20.00" as -20,
    // while an empty amount stays empty.
    document.amountColumns = {2, 3};
    document.centredColumns = {1};
    document.rows = {
        {QStringLiteral("库存现金"), QStringLiteral("1"), QStringLiteral("1,234.50"), QString()},
        {QStringLiteral("短期借款"), QStringLiteral("2"), QString(), QStringLiteral("-20.00")}};
    document.columnWidths = {4, 1, 2, 2};
    return document;
}

TEST(ReportDocumentXlsxTest, LaysOutTheFormWithMergedCellsAndNumberAmounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("余额表.xlsx"));
    // An empty string means the write succeeded; any other string describes the problem.
    ASSERT_EQ(writeReportXlsx(twoHeaderDocument(), path), QString());

    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet &sheet = *read.sheet;
    // The read-back layout is: row 0 the title, row 1 the form number, row 2 the company, date and
    // unit, rows 3 and 4 the two header rows, rows 5 and 6 the data, and row 8 the signature
    // labels.
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("科目余额表"));
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("会小企99表"));
    EXPECT_EQ(sheet.cell(2, 0), QStringLiteral("编制单位: 星海贸易有限公司"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("2026 年 3 月"));
    EXPECT_EQ(sheet.cell(2, 3), QStringLiteral("单位: 元"));
    EXPECT_EQ(sheet.cell(3, 0), QStringLiteral("科目"));
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("期末余额"));
    EXPECT_EQ(sheet.cell(4, 2), QStringLiteral("借方"));
    EXPECT_EQ(sheet.cell(4, 3), QStringLiteral("贷方"));
    // Amounts are numbers (the reader gives a number's stored value), empty stays empty.
    EXPECT_EQ(sheet.cell(5, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(sheet.cell(5, 3), QString());
    EXPECT_EQ(sheet.cell(6, 3), QStringLiteral("-20"));
    EXPECT_EQ(sheet.cell(6, 1), QStringLiteral("2"));
    EXPECT_EQ(sheet.cell(8, 0), QStringLiteral("单位负责人:"));
    EXPECT_EQ(sheet.cell(8, 2), QStringLiteral("制表人:"));

    // The reader returns cell text only, so merges and number formats are checked in the raw
    // package XML.
    auto package = ZipPackage::fromFile(path, 1 << 24);
    auto part = package->open(QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_NE(part, nullptr);
    const QByteArray xml = part->readAll();
    // A1:D1 is the title spread over all four columns; A4:A5 and B4:B5 are the two-row headers;
    // C4:D4 is 期末余额 over its two sub-columns.
    for (const char *merge : {"A1:D1", "A4:A5", "B4:B5", "C4:D4"})
        EXPECT_TRUE(xml.contains(QByteArray("<mergeCell ref=\"") + merge + "\"/>")) << merge;
    auto styles = package->open(QStringLiteral("xl/styles.xml"));
    ASSERT_NE(styles, nullptr);
    // Amount cells use a thousands separator and two decimals.
    EXPECT_TRUE(styles->readAll().contains("formatCode=\"#,##0.00\""));
}

TEST(ReportDocumentXlsxTest, AFolderThatCannotBeWrittenLeavesNoFileAndSaysSo) {
    QTemporaryDir dir;
    // The parent folder is never created, so the write must fail.
    const QString path = dir.filePath(QStringLiteral("没有的文件夹/表.xlsx"));
    const QString problem = writeReportXlsx(twoHeaderDocument(), path);
    EXPECT_TRUE(problem.startsWith(QStringLiteral("导出失败"))) << problem.toStdString();
    // A failed write leaves no partial file at the target path.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
