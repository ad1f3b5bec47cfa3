// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ReportDocumentPdf.h"
#include "printing/ReportDocumentPainter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of pages `first` … `last` of a PDF, laid out as printed; nullopt without pdftotext.
std::optional<QString> pdfPageText(const QString &path, int first, int last) {
    // An empty result from the PATH search means pdftotext is absent; the caller turns the
    // resulting nullopt into a skipped test rather than a failure.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    // "-layout" keeps the text in its printed columns, "-f" and "-l" bound the page range, and "-"
    // sends the text to standard output so nothing is written beside the PDF.
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first),
                         QStringLiteral("-l"), QString::number(last), path, QStringLiteral("-")});
    // Blocks for at most 30,000 ms; the text returned is whatever the tool wrote to standard
    // output by then.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Builds a four-column report of `rows` numbered items; the third column holds an amount and the
// fourth is left empty on every row.
ReportDocument longPaperDocument(int rows) {
    ReportDocument document;
    document.title = QStringLiteral("明细表");
    document.company = QStringLiteral("星海贸易有限公司");
    document.dateText = QStringLiteral("2026 年 3 月");
    document.headerRows = {{{QStringLiteral("项目")},
                            {QStringLiteral("行次")},
                            {QStringLiteral("本年累计金额")},
                            {QStringLiteral("本月金额")}}};
    document.amountColumns = {2, 3};
    document.centredColumns = {1};
    document.columnWidths = {5, 1, 2, 2};
    // arg(r, 3, 10, '0') zero-pads r to three decimal digits, so r = 7 gives "1,007.50" and r = 90
    // gives "1,090.50".
    for (int r = 1; r <= rows; ++r)
        document.rows << QStringList{QStringLiteral("第%1项").arg(r), QString::number(r),
                                     QStringLiteral("1,%1.50").arg(r, 3, 10, QLatin1Char('0')),
                                     QString()};
    return document;
}

// Ninety rows spread over three sheets. The title and column header appear on every sheet, the
// company line only on the first, and the signatures and log head only on the last.
TEST(ReportDocumentPdfTest, ALongDocumentRepeatsItsHeaderOnEverySheetAndSignsAtTheEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细表.pdf"));
    ReportDocument document = longPaperDocument(90);
    document.logHead = QStringLiteral("操作日志 12 条 · 3f9a01bc…00c2");
    // An empty string means the PDF was written; any other string is the message that the second
    // test checks.
    ASSERT_EQ(writeReportPdf(document, path), QString());
    // Four columns still fit a portrait page.
    EXPECT_EQ(ReportDocumentPainter(document).pageLayout().orientation(), QPageLayout::Portrait);

    const auto first = pdfPageText(path, 1, 1);
    // The skip comes only after writeReportPdf has run, so PDF writing is exercised even without
    // pdftotext.
    if (!first)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    EXPECT_TRUE(first->contains(QStringLiteral("明细表")));
    EXPECT_TRUE(first->contains(QStringLiteral("编制单位: 星海贸易有限公司")));
    EXPECT_TRUE(first->contains(QStringLiteral("第1项")));
    // pdftotext keeps no spaces between Chinese and digits.
    EXPECT_TRUE(QString(*first).remove(QLatin1Char(' ')).contains(QStringLiteral("第1页共3页")))
        << first->toStdString();
    // Neither the signatures nor the log head appear before the last sheet.
    EXPECT_FALSE(first->contains(QStringLiteral("制表人:")));
    EXPECT_FALSE(first->contains(QStringLiteral("3f9a01bc")));
    // Page 3 is the last of the three; `last` is dereferenced unchecked because the tool was
    // already found for page 1.
    const auto last = pdfPageText(path, 3, 3);
    // The column header repeats on the last sheet.
    EXPECT_TRUE(last->contains(QStringLiteral("本年累计金额")));
    EXPECT_TRUE(last->contains(QStringLiteral("第90项")));
    EXPECT_TRUE(last->contains(QStringLiteral("1,090.50")));
    EXPECT_TRUE(last->contains(QStringLiteral("制表人:")));
    // The log's head under the signatures.
    EXPECT_TRUE(QString(*last).remove(QLatin1Char(' ')).contains(QStringLiteral("操作日志12条")))
        << last->toStdString();
    EXPECT_TRUE(last->contains(QStringLiteral("3f9a01bc"))) << last->toStdString();
    // The company line belongs to the first sheet only.
    EXPECT_FALSE(last->contains(QStringLiteral("编制单位")));
}

// The subfolder does not exist inside the fresh temporary directory, so the write fails and a
// message is returned instead of an empty string.
TEST(ReportDocumentPdfTest, AFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    const QString problem =
        writeReportPdf(longPaperDocument(2), dir.filePath(QStringLiteral("没有的文件夹/表.pdf")));
    EXPECT_TRUE(problem.startsWith(QStringLiteral("无法写入文件"))) << problem.toStdString();
}

} // namespace
