// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SheetExchange.h"
#include "exchange/ReadErrors.h"
#include "exchange/XlsxReader.h"
#include "support/RecordingFileDialogs.h"
#include "support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Dialog and message answers are queued with answerNext before each call, and the recorders keep
// what was asked, shown and opened. m_exchange is declared last so that the members it receives
// are constructed before it.
class SheetExchangeTest : public ::testing::Test {
protected:
    // The title becomes the proposed file name, and the second row gives a data cell at (1, 1).
    Sheet layout() const {
        Sheet sheet;
        sheet.title = QStringLiteral("科目表");
        sheet.addRow({"科目编码", "科目名称"});
        sheet.addRow({"1001", "库存现金"});
        return sheet;
    }

    QTemporaryDir m_dir;
    RecordingMessages m_messages;
    RecordingFileDialogs m_dialogs;
    SheetExchange m_exchange{m_messages, m_dialogs};
};

TEST_F(SheetExchangeTest, ExportProposesTheTitleAndOffersToOpenTheFile) {
    const QString chosen = m_dir.filePath(QStringLiteral("我的科目"));
    // The chosen name has no extension; the file is written as chosen + ".xlsx", and that longer
    // path is used from here on.
    m_dialogs.answerNext(chosen);
    // This answers yes to the question offering to open the written file.
    m_messages.answerNext(true);
    ASSERT_TRUE(m_exchange.exportSheet(layout()));

    ASSERT_EQ(m_dialogs.asked().size(), 1);
    EXPECT_EQ(m_dialogs.asked().first().defaultName, QStringLiteral("科目表.xlsx"));
    EXPECT_EQ(m_dialogs.asked().first().filter, QStringLiteral("Excel文件 (*.xlsx)"));
    const QString written = chosen + QStringLiteral(".xlsx");
    EXPECT_EQ(XlsxReader().readFile(written).sheet.value_or(Sheet()).cell(1, 1),
              QStringLiteral("库存现金"));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, QStringLiteral("question"));
    // The message shows the path with native separators, so on Windows the slashes come out as
    // backslashes.
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(written)));
    // Only a yes answer leads to a request to open the file, and only for the written path.
    EXPECT_EQ(m_dialogs.opened(), QStringList{written});
}

// The second export writes the same path again. When opening fails, the export still counts as
// done, and a warning names the file.
TEST_F(SheetExchangeTest, ExportDeclinedOpeningOrNoProgram) {
    const QString path = m_dir.filePath(QStringLiteral("a.xlsx"));
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    EXPECT_TRUE(m_exchange.exportSheet(layout()));
    EXPECT_TRUE(m_dialogs.opened().isEmpty());

    m_dialogs.answerNext(path);
    m_dialogs.setOpenSucceeds(false);
    EXPECT_TRUE(m_exchange.exportSheet(layout()));
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("warning"));
    EXPECT_TRUE(m_messages.lastText().contains(QDir::toNativeSeparators(path)));
}

TEST_F(SheetExchangeTest, CancelledDialogsDoNothing) {
    // With no answers queued, both dialogs behave as cancelled: nothing is returned, nothing is
    // shown and no file is written.
    EXPECT_FALSE(m_exchange.exportSheet(layout()));
    EXPECT_FALSE(m_exchange.importGrid(2, GridImport::Mode::Marker));
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    // The import dialog offers .xlsx and .xls together, plus all files.
    EXPECT_EQ(m_dialogs.asked().last().filter,
              QStringLiteral("Excel文件 (*.xlsx *.xls);;所有文件 (*)"));
}

// A text file with an .xlsx name is refused as not a workbook. A real workbook whose first row is
// empty gets its own message instead of an empty import.
TEST_F(SheetExchangeTest, UnusableFilesAreExplained) {
    const QString text = m_dir.filePath(QStringLiteral("科目.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("这不是工作簿");
    file.close();
    m_dialogs.answerNext(text);
    EXPECT_FALSE(m_exchange.importGrid(2, GridImport::Mode::Marker));
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(), readErrors::notWorkbook());

    Sheet empty;
    empty.addRow({});
    empty.addRow({"1001", "现金"});
    const QString blankFirst = m_dir.filePath(QStringLiteral("空.xlsx"));
    ASSERT_EQ(XlsxWriter::write(empty, blankFirst), QString());
    m_dialogs.answerNext(blankFirst);
    EXPECT_FALSE(m_exchange.importGrid(2, GridImport::Mode::Marker));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("工作表的第一行是空的，没有导入任何数据"));
}

// The operator cancels a long read from its progress dialog: nothing is taken over or said.
TEST_F(SheetExchangeTest, ACancelledImportLeavesEverythingAsItWas) {
    // The 5000 extra rows make the read long enough to report progress several times.
    Sheet sheet = layout();
    for (int r = 0; r < 5000; ++r)
        sheet.addRow({QString::number(r + 2000), QStringLiteral("名称")});
    const QString path = m_dir.filePath(QStringLiteral("长.xlsx"));
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());

    int calls = 0;
    m_dialogs.answerNext(path);
    EXPECT_FALSE(m_exchange.importGrid(2, GridImport::Mode::Marker,
                                       [&](qint64, qint64) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    m_dialogs.answerNext(path);
    const auto imported =
        m_exchange.importGrid(2, GridImport::Mode::Marker, [](qint64, qint64) { return true; });
    ASSERT_TRUE(imported);
    // 2 layout rows plus 5000 gives 5002 sheet rows; the first becomes the header, leaving 5001.
    EXPECT_EQ(imported->rows.size(), 5001);
}

} // namespace
