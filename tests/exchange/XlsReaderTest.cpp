#include "exchange/XlsReader.h"
#include "exchange/ReadErrors.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral(QORVAN_EXCHANGE_FIXTURES "/accounts.xls");

TEST(XlsReaderTest, ReadsTheFirstWorksheetOfALegacyWorkbook) {
    const SheetReadResult read = XlsReader().readFile(kFixture);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet &sheet = *read.sheet;
    EXPECT_EQ(sheet.title, QStringLiteral("科目表"));
    const QList<QStringList> expected = {
        {"科目编码", "科目名称", "科目类别", "流量"},
        {"1001", "库存现金", "资产", "是"},
        {"1002", "银行存款's", "资产", "1"},
        // The formula cell comes back empty: libfreexl does not evaluate formulas.
        {"100201", "1234.5", "2012-3-5", ""},
        {},
        {"9999", "空行之后"},
    };
    ASSERT_EQ(sheet.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sheet.cell(r, c), expected.at(r).value(c)) << r << "," << c;
    }
}

TEST(XlsReaderTest, ChosenByContentNotByName) {
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("其实是xls.xlsx"));
    ASSERT_TRUE(QFile::copy(kFixture, renamed));
    EXPECT_EQ(WorkbookReader::read(renamed).sheet.value_or(Sheet()).cell(1, 1),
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
