// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"
#include "data/OperationLog.h"
#include "exchange/XlsxReader.h"
#include "printing/PrintPreviewDialog.h"
#include "statements/FormBooks.h"
#include "statements/StatementWindow.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {

// The text of a PDF as printed, without spaces (pdftotext puts none between Chinese and
// digits); nullopt without pdftotext.
std::optional<QString> formPdfText(const QString &path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds; "-" sends the text to standard output, which is read whether or
    // not the tool finished.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).remove(QLatin1Char(' '));
}

// The balance sheet's frame and its 货币资金 line with 期末余额 before 年初余额.
void expectBalanceSheetForm(const QString &pdf) {
    const auto text = formPdfText(pdf);
    // GTEST_SKIP marks the test skipped and returns from this helper only, so the calling test
    // goes on after it.
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Spaces are gone, so the line number runs into the figures: 货币资金, 行次 1, then 6,234.50 and
    // 5,000.00 read as 货币资金16,234.505,000.00.
    for (const char *expected :
         {"资产负债表", "会小企01表", "编制单位:测试公司", "2012年2月29日", "单位:元",
          "货币资金16,234.505,000.00", "期末余额年初余额负债和所有者权益行次期末余额年初余额"})
        EXPECT_TRUE(text->contains(QString::fromUtf8(expected))) << expected << '\n'
                                                                 << text->toStdString();
}

class StatementFormWindowTest : public WindowFixture<TestBooks> {
protected:
    void SetUp() override {
        WindowFixture<TestBooks>::SetUp();
        formBooks::write(*m_db, m_session);
    }
    QString m_formPdf;
};

TEST_F(StatementFormWindowTest, PrintComputesFirstAndPreviewsTheFormWhichSavesAsPdf) {
    StatementWindow window(StatementKind::BalanceSheet, *m_db, m_session, m_messages, m_dialogs);
    QAction *print = window.findChild<QAction *>(QStringLiteral("打印"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
    bool previewed = false;
    const QString path = m_dir.filePath(QStringLiteral("资产负债表.pdf"));
    // The preview is modal: it is answered from the event loop it runs.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<PrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        previewed = true;
        EXPECT_TRUE(preview->savePdf(path));
        // Rejecting ends the preview's modal loop, which lets trigger() return.
        preview->reject();
    });
    print->trigger();
    EXPECT_TRUE(previewed);
    // Reads the PDF that the preview saved while it was open.
    expectBalanceSheetForm(path);
}

TEST_F(StatementFormWindowTest, ExportFormWritesTheWorkbookTheDialogNames) {
    StatementWindow window(StatementKind::IncomeStatement, *m_db, m_session, m_messages, m_dialogs);
    const QString path = m_dir.filePath(QStringLiteral("利润表.xlsx"));
    // Scripts the save dialog's answer; with nothing scripted it would return an empty path, which
    // cancels the export.
    m_dialogs.answerNext(path);
    window.findChild<QAction *>(QStringLiteral("导出报表"))->trigger();
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->cell(0, 0), QStringLiteral("利润表"));
    EXPECT_EQ(read.sheet->cell(1, 0), QStringLiteral("会小企02表"));
    // Row 3 holds the column headers and row 4 the first line; the workbook stores plain numbers
    // (1234.5) where the form shows 1,234.50.
    EXPECT_EQ(read.sheet->cell(3, 2), QStringLiteral("本年累计金额"));
    EXPECT_EQ(read.sheet->cell(4, 0), QStringLiteral("一、营业收入"));
    EXPECT_EQ(read.sheet->cell(4, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(read.sheet->cell(4, 3), QStringLiteral("234.5"));
    // The last row: the operation log's head under the signatures.
    EXPECT_EQ(read.sheet->cell(read.sheet->rowCount() - 1, 0),
              OperationLog::head(*m_db).shortText());
}

TEST_F(StatementFormWindowTest, CommandLineDrawsTheFormAsPdf) {
    // On a server the books are not in the data folder, so the command would not find the account
    // set.
    if (onServer())
        GTEST_SKIP() << "the command runs on the local data folder's books";
    const QString path = m_dir.filePath(QStringLiteral("资产负债表.pdf"));
    const QStringList words{QStringLiteral("--data-dir"),
                            m_directory->root(),
                            QStringLiteral("--set"),
                            QStringLiteral("测试账套"),
                            QStringLiteral("--user"),
                            QStringLiteral("超级管理员"),
                            QStringLiteral("report"),
                            QStringLiteral("balance-sheet"),
                            QStringLiteral("--period"),
                            QStringLiteral("2"),
                            QStringLiteral("--form"),
                            QStringLiteral("--output"),
                            path};
    EXPECT_TRUE(Cli::drawsCharts(words));
    QString in, out, err;
    QTextStream inStream(&in), outStream(&out), errStream(&err);
    EXPECT_EQ(Cli(inStream, outStream, errStream).run(words), 0);
    // QTextStream buffers its writes, so err holds the message only after the flush.
    errStream.flush();
    EXPECT_TRUE(err.contains(QStringLiteral("资产负债表已保存到"))) << err.toStdString();
    expectBalanceSheetForm(path);
    // The operation log's head in small text under the signatures.
    const OperationLogHead head = OperationLog::head(*m_db);
    if (const auto text = formPdfText(path)) {
        // The head is its count and the first 8 characters of its hash joined by ·; formPdfText
        // drops spaces, so the expected text has none.
        EXPECT_TRUE(text->contains(
            QStringLiteral("操作日志%1条·%2").arg(head.count).arg(head.hash.left(8))))
            << text->toStdString();
    }
}

} // namespace
