// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintTablePainter.h"
#include "data/Database.h"
#include "printing/PaperSizes.h"
#include "printing/PrintSettings.h"
#include "printing/VoucherPrintSelection.h"
#include "printing/VoucherPrintTable.h"
#include "voucher/VoucherFixture.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

class PrintTablePainterTest : public VoucherFixture {
protected:
    // Saves voucher 12 in March with a debit and credit of 12,345.6, and voucher 13 buying asset
    // 001, then builds one print table from both.
    void SetUp() override {
        VoucherFixture::SetUp();
        // Asset 001 is named so that the printed line for account 1601 can read 固定资产-打印机.
        m_db->exec(
            QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('001', '打印机')"));
        Voucher investment;
        investment.number = 12;
        investment.date = QDate(2012, 3, 5);
        // The debit text has a group separator and the credit text has none. Both must be stored
        // as the same amount for the voucher to save.
        investment.lines = {debitLine(QStringLiteral("1002"), QStringLiteral("12,345.6"),
                                      QStringLiteral("收到投资款")),
                            creditLine(QStringLiteral("5001"), QStringLiteral("12345.6"),
                                       QStringLiteral("收到投资款"))};
        ASSERT_EQ(store().save(investment).result, VoucherStore::SaveResult::Saved);
        Voucher printer;
        printer.number = 13;
        printer.date = QDate(2012, 3, 6);
        VoucherLine asset =
            debitLine(QStringLiteral("1601"), QStringLiteral("2500"), QStringLiteral("购入打印机"));
        asset.assetCode = QStringLiteral("001");
        printer.lines = {asset, creditLine(QStringLiteral("1002"), QStringLiteral("2500"),
                                           QStringLiteral("购入打印机"))};
        ASSERT_EQ(store().save(printer).result, VoucherStore::SaveResult::Saved);

        // A new set stores the default layout, so the paper is 1091, the 240×140 mm sheet.
        m_layout = PrintSettings(*m_db).load();
        VoucherPrintTable builder(m_layout, m_session.accountSet.companyName);
        for (const Voucher &voucher :
             VoucherPrintSelection(*m_db, m_session).load({{12, 3}, {13, 3}}))
            builder.append(voucher);
        m_table = builder.table();
    }

    // Waits up to 30 seconds and returns whatever the program wrote to standard output. A timeout
    // fails the test but still returns the partial output.
    static QString run(const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    PrintLayout m_layout;
    PrintTable m_table;
};

TEST_F(PrintTablePainterTest, TwoVouchersPrintOnePageEachWithTheirTextsAndTotals) {
    const QString pdfPath = m_dir.filePath(QStringLiteral("凭证.pdf"));
    const QString printerPath = m_dir.filePath(QStringLiteral("printer.pdf"));
    // The same table goes through two paths: writePdf, and paint onto a QPrinter that setUpPage
    // prepared. paint reports the number of sheets, here one per voucher.
    ASSERT_TRUE(PrintTablePainter(m_table).writePdf(m_layout, pdfPath));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerPath);
        ASSERT_TRUE(PrintTablePainter::setUpPage(printer, m_layout));
        EXPECT_EQ(PrintTablePainter(m_table).paint(printer), 2);
    }

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &path : {pdfPath, printerPath}) {
        const QString text = run(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so splitting on it gives one string per page.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 2) << text.toStdString();
        const struct {
            int page;
            QString needle;
        } expected[] = {
            {0, QStringLiteral("记账凭证")},
            {0, QStringLiteral("测试公司")},
            {0, QStringLiteral("2012年3月5日")},
            {0, QStringLiteral("凭证号:12")},
            {0, QStringLiteral("1/1")},
            {0, QStringLiteral("收到投资款")},
            {0, QStringLiteral("银行存款")},
            {0, QStringLiteral("主营业务收入")},
            {0, QStringLiteral("12345.60")},
            {0, QStringLiteral("合计")},
            {0, QStringLiteral("制单:超级管理员")},
            {1, QStringLiteral("凭证号:13")},
            {1, QStringLiteral("2012年3月6日")},
            {1, QStringLiteral("固定资产-打印机")},
            {1, QStringLiteral("2500.00")},
            {1, QStringLiteral("附件:0")},
        };
        for (const auto &e : expected)
            EXPECT_TRUE(pages[e.page].contains(e.needle))
                << e.needle.toStdString() << " on page " << e.page + 1 << " of "
                << path.toStdString() << ":\n"
                << pages[e.page].toStdString();
        // Voucher 13 starts a new sheet and never shares the first page.
        EXPECT_FALSE(pages[0].contains(QStringLiteral("凭证号:13")));
        // Both totals of voucher 12 stand on its total row.
        EXPECT_TRUE(
            pages[0].contains(QRegularExpression(QStringLiteral("合计\\s+12345.60\\s+12345.60"))))
            << pages[0].toStdString();
    }

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return;
    // 240 × 140 mm in points.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
            .match(run(pdfinfo, {pdfPath}));
    ASSERT_TRUE(size.hasMatch());
    // 240 mm is 240 / 25.4 × 72 ≈ 680.3 pt, and 140 mm is about 396.9 pt. Each may be off by up to
    // 1 pt.
    EXPECT_NEAR(size.captured(1).toDouble(), 240 / 25.4 * 72, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 140 / 25.4 * 72, 1.0);
}

TEST_F(PrintTablePainterTest, AnUnknownPaperNumberFallsBackToA4) {
    const struct {
        int paper;
        bool known;
        QSizeF millimetres;
    } cases[] = {
        {1091, true, {240, 140}}, {9, true, {210, 297}},     {11, true, {148, 210}},
        {13, true, {182, 257}},   {1, true, {215.9, 279.4}}, {4711, false, {210, 297}},
    };
    for (const auto &c : cases) {
        QPdfWriter writer(m_dir.filePath(QStringLiteral("paper.pdf")));
        PrintLayout layout = m_layout;
        layout.paperType = c.paper;
        // setUpPage reports whether the paper number is known. Unknown 4711 returns false but
        // still sets an A4 page.
        EXPECT_EQ(PrintTablePainter::setUpPage(writer, layout), c.known) << c.paper;
        const QSizeF size = writer.pageLayout().pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(size.width(), c.millimetres.width(), 0.5) << c.paper;
        EXPECT_NEAR(size.height(), c.millimetres.height(), 0.5) << c.paper;
        // Every case gets a 10 mm left margin, whether or not the paper is known.
        EXPECT_NEAR(writer.pageLayout().margins(QPageLayout::Millimeter).left(), 10, 0.01);
        // The help text lists each known paper number. Unknown ones need not appear.
        EXPECT_TRUE(paperSizes::helpText().contains(QString::number(c.paper)) || !c.known);
    }
}

TEST_F(PrintTablePainterTest, EveryPageBlockStartsASheetAndATallBlockContinuesOnTheNext) {
    const struct {
        int rowsPerPage;
        int sheets;
    } cases[] = {
        {5, 2},  // one block per voucher
        {1, 4},  // one block per line
        {20, 4}, // a 224 mm block on a 140 mm sheet takes two
    };
    // The sheet count comes from the block size: 1 row per page gives four blocks for four lines,
    // and 20 rows gives two 224 mm blocks of two sheets each.
    for (const auto &c : cases) {
        PrintLayout layout = m_layout;
        layout.rowsPerPage = c.rowsPerPage;
        VoucherPrintTable builder(layout, m_session.accountSet.companyName);
        for (const Voucher &voucher :
             VoucherPrintSelection(*m_db, m_session).load({{12, 3}, {13, 3}}))
            builder.append(voucher);
        // The same file path is reused each time. Only paint's returned count is checked.
        QPdfWriter writer(m_dir.filePath(QStringLiteral("sheets.pdf")));
        PrintTablePainter::setUpPage(writer, layout);
        EXPECT_EQ(PrintTablePainter(builder.table()).paint(writer), c.sheets) << c.rowsPerPage;
    }
}

TEST_F(PrintTablePainterTest, AnUnwritablePathIsReported) {
    // A file inside a directory that does not exist cannot be opened, and writePdf returns false.
    EXPECT_FALSE(PrintTablePainter(m_table).writePdf(
        m_layout, m_dir.filePath(QStringLiteral("没有的目录/凭证.pdf"))));
}

} // namespace
