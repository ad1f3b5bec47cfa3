// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsReader.h"
#include "exchange/ReadErrors.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral(QORVAN_EXCHANGE_FIXTURES "/accounts.xls");
// Saved by LibreOffice 7.4 from formulas.fods beside it (soffice --headless --convert-to xls
// formulas.fods): formulas with their computed values in E3 and C4, 1234.5678901234 in C2 and
// a date with a time of day in F2.
const QString kFormulas = QStringLiteral(QORVAN_EXCHANGE_FIXTURES "/formulas.xls");

TEST(XlsReaderTest, ReadsTheFirstWorksheetOfALegacyWorkbook) {
    const SheetReadResult read =
        XlsReader().readFile(kFixture, SheetRequest::firstColumns(3, false));
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet &sheet = *read.sheet;
    EXPECT_EQ(sheet.title, QStringLiteral("科目表"));
    const QList<QStringList> expected = {
        {"科目编码", "科目名称", "科目类别"},
        {"1001", "库存现金", "资产"},
        {"1002", "银行存款's", "资产"},
        {"100201", "1234.5", "2012-3-5"},
        {},
        {"9999", "空行之后"},
    };
    ASSERT_EQ(sheet.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sheet.cell(r, c), expected.at(r).value(c)) << r << "," << c;
    }
}

// libfreexl gives a formula cell as empty; read that way an amount would be stored as 0.
TEST(XlsReaderTest, FormulaCellsAreRefusedWithTheirAddressNeverReadAsBlanks) {
    const struct {
        const char *what;
        QString path;
        SheetRequest request;
        QString error;
    } refused[] = {
        {"every column", kFormulas, {}, QStringLiteral("第3行 E 列是公式,请另存为数值或 .xlsx")},
        {"columns a-d", kFormulas, SheetRequest::firstColumns(4, false),
         QStringLiteral("第4行 C 列是公式,请另存为数值或 .xlsx")},
        {"until the first blank row", kFormulas, SheetRequest::firstColumns(4, true),
         QStringLiteral("第4行 C 列是公式,请另存为数值或 .xlsx")},
        {"a formula without a computed value",
         kFixture,
         {},
         QStringLiteral("第4行 D 列是公式,请另存为数值或 .xlsx")},
    };
    for (const auto &c : refused) {
        const SheetReadResult read = WorkbookReader::read(c.path, c.request);
        EXPECT_FALSE(read.sheet) << c.what;
        EXPECT_EQ(read.error, c.error) << c.what;
    }

    // Columns without formulas read as usual: the double at Excel's full precision, the
    // date without its time of day.
    SheetRequest request;
    request.columns = {0, 5, 3};
    const SheetReadResult read = WorkbookReader::read(kFormulas, request);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->rows, (QList<QStringList>{{"科目编码", "日期", "贷方"},
                                                    {"1001", "2012-3-5", "0"},
                                                    {"1002", "", "50"},
                                                    {"1122", "", "0"}}));
    SheetRequest firstRows = SheetRequest::firstColumns(3, false);
    firstRows.maxRows = 3;
    EXPECT_EQ(WorkbookReader::read(kFormulas, firstRows).sheet.value_or(Sheet()).cell(1, 2),
              QStringLiteral("1234.5678901234"));
}

TEST(XlsReaderTest, ChosenByContentNotByName) {
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("其实是xls.xlsx"));
    ASSERT_TRUE(QFile::copy(kFixture, renamed));
    EXPECT_EQ(WorkbookReader::read(renamed, SheetRequest::firstColumns(2, true))
                  .sheet.value_or(Sheet())
                  .cell(1, 1),
              QStringLiteral("库存现金"));

    // A damaged legacy file: the compound-file header and nothing sensible after it.
    QFile original(kFixture);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray head = original.read(600);
    for (const QString &name : {QStringLiteral("坏.xls"), QStringLiteral("加密.xlsx")}) {
        QFile damaged(dir.filePath(name));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(head);
        damaged.close();
        const SheetReadResult read = WorkbookReader::read(damaged.fileName());
        EXPECT_FALSE(read.sheet) << name.toStdString();
        // Excel keeps a password-protected .xlsx in a compound file as well.
        EXPECT_EQ(read.error, name.endsWith(QStringLiteral(".xlsx")) ? readErrors::encrypted()
                                                                     : readErrors::damaged());
    }
    EXPECT_EQ(WorkbookReader::read(dir.filePath(QStringLiteral("没有.xls"))).error,
              readErrors::cannotOpen(dir.filePath(QStringLiteral("没有.xls"))));
}

} // namespace
