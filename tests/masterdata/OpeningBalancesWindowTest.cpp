// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/OpeningBalancesWindow.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWriter.h"
#include "masterdata/MasterDataWidget.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"
#include "ui/MarkedGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

namespace {

// Helpers shared by the tests: they find the window's table and toolbar actions by object name,
// type into cells, read rows back through grid(), and query the period-0 rows of 结账 in the test
// database.
class OpeningBalancesWindowTest : public WindowFixture<TestBooks> {
protected:
    // Looks the table up by object name; the helpers below use the result without checking it, so
    // they assume the window has this table.
    static QTableWidget *table(QDialog &window) {
        return window.findChild<QTableWidget *>(QStringLiteral("高级表格1"));
    }
    // Returns the first action on the toolbar 工具条1 whose text equals caption, read as UTF-8, and
    // nullptr when none matches.
    static QAction *tool(QDialog &window, const char *caption) {
        auto *bar = window.findChild<QToolBar *>(QStringLiteral("工具条1"));
        for (QAction *action : bar->actions()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        return nullptr;
    }
    // Grid row 0 is the title row, so grid row N is table row N-1; type(window, 2, 5, "5") writes
    // table item (1, 5), the 借方合计 cell of the second data row.
    static void type(QDialog &window, int gridRow, int column, const QString &text) {
        table(window)->item(gridRow - 1, column)->setText(text);
    }
    // Reads cells 0 to 8 of one grid row through the grid's cellText: column 0 holds the title or
    // the row marker, and columns 1 to 8 hold the key codes and the four totals.
    static QStringList gridRow(OpeningBalancesWindow &window, int gridRow) {
        QStringList cells;
        for (int column = 0; column <= 8; ++column)
            cells << window.grid()->cellText(gridRow, column);
        return cells;
    }
    // Lists the text of every message recorded so far, in the order shown, so a test can check a
    // whole sequence such as confirm then done.
    QStringList shownTexts() const {
        QStringList texts;
        for (const auto &shown : m_messages.shown())
            texts << shown.text;
        return texts;
    }
    // The where clause is appended as it stands. The stored total is in hundredths (123450 shows
    // as 1234.5 below), and the tests expect this to return 1000.25 after 1,000.25 is saved.
    double debitOf(const QString &where) {
        return yuanOf(m_db->scalar(
            QStringLiteral("select 借方合计 from 结账 where 结账期间=0 and ") + where));
    }
    // Only period 0 counts as an opening row, so the period-3 row inserted below never changes
    // this number.
    int openingCount() {
        return m_db->scalar(QStringLiteral("select count(*) from 结账 where 结账期间=0")).toInt();
    }
};

// Three rows are inserted but only two have period 0; the period-3 row of 1001 must not show. The
// loaded rows appear in the order inserted here, 1122 before 1001.
TEST_F(OpeningBalancesWindowTest, NamedControlsAndTheFill) {
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 主项目编码, 借方合计, "
                              "入库合计) values (0, '1122', 'P1', 123450, 2), "
                              "(3, '1001', null, 9900, 0), (0, '1001', null, 1000, 0)"));
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    EXPECT_EQ(window.objectName(), QStringLiteral("期初"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("期初"));
    // The title row carries 序号 over the marker column, then the eight field names in the order the
    // window shows them.
    EXPECT_EQ(gridRow(window, 0),
              (QStringList{"序号", "科目编码", "资产编码", "主项目编码", "次项目编码", "借方合计",
                           "贷方合计", "入库合计", "出库合计"}));
    EXPECT_EQ(table(window)->columnWidth(0), 35);
    EXPECT_EQ(window.findChild<QLineEdit *>(), nullptr); // no search box
    EXPECT_EQ(tool(window, "导入")->toolTip(), QStringLiteral("寻入excel"));
    EXPECT_EQ(tool(window, "导出")->toolTip(), QStringLiteral("导出excel"));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("文件"));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("插入")), nullptr);

    // 123450 shows as 1234.5, but 入库合计 2 shows as 2, so only the amount columns are scaled. A null
    // 主项目编码 shows as an empty cell, and loaded rows are marked "1#", "2#".
    EXPECT_EQ(gridRow(window, 1),
              (QStringList{"1#", "1122", "", "P1", "", "1234.5", "0", "2", "0"}));
    EXPECT_EQ(gridRow(window, 2), (QStringList{"2#", "1001", "", "", "", "10", "0", "0", "0"}));
    // One title row, two loaded rows, then however many filler rows MarkedGrid::fillerRowCount
    // gives for 599 and the two loaded rows.
    EXPECT_EQ(window.grid()->gridRowCount(), 1 + 2 + MarkedGrid::fillerRowCount(599, 2));
    // The key cells of a loaded row are read-only, its totals are not; new rows are open.
    QTableWidget *t = table(window);
    // Columns 1 to 4 hold the four codes that identify an opening row.
    for (int column = 1; column <= 4; ++column)
        EXPECT_FALSE(t->item(0, column)->flags().testFlag(Qt::ItemIsEditable)) << column;
    EXPECT_TRUE(t->item(0, 5)->flags().testFlag(Qt::ItemIsEditable));
    // Table row 2 is the first filler row, so a new row can be typed there.
    EXPECT_TRUE(t->item(2, 1)->flags().testFlag(Qt::ItemIsEditable));
}

TEST_F(OpeningBalancesWindowTest, SaveMessagesAndRefill) {
    // P1 must exist in 项目, or the 主项目 check refuses the save as in the next test.
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '客户甲')"));
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    // An amount without an account: the whole save is refused.
    type(window, 1, 1, QStringLiteral("1001"));
    // Row 1 is complete but row 2 has an amount and no account; the check covers every row first,
    // so nothing is written and the count stays 0.
    type(window, 2, 5, QStringLiteral("5"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "warning");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("未添全保存失败"));
    EXPECT_EQ(openingCount(), 0);

    // Only a code: stored with four zero totals; the grid is refilled.
    type(window, 2, 1, QStringLiteral("1122"));
    type(window, 2, 3, QStringLiteral("P1"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "info");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_EQ(gridRow(window, 1), (QStringList{"1#", "1001", "", "", "", "0", "0", "0", "0"}));
    EXPECT_EQ(gridRow(window, 2), (QStringList{"2#", "1122", "", "P1", "", "5", "0", "0", "0"}));

    // Editing a total marks the row and updates that opening row alone.
    type(window, 1, 5, QStringLiteral("1,000.25"));
    EXPECT_EQ(window.grid()->cellText(1, 0), "#");
    tool(window, "保存")->trigger();
    EXPECT_DOUBLE_EQ(debitOf(QStringLiteral("科目编码='1001'")), 1000.25);
    EXPECT_DOUBLE_EQ(debitOf(QStringLiteral("科目编码='1122'")), 5);

    // A new unsplit row of 1122 matches its split row: refused, rows above kept, no refill.
    type(window, 3, 1, QStringLiteral("2001"));
    type(window, 4, 1, QStringLiteral("1122"));
    type(window, 5, 1, QStringLiteral("2202"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("此期初重复，保存失败"));
    // The count is 3 because 1001, 1122/P1 and 2001, which is saved before the duplicate, are all
    // stored.
    EXPECT_EQ(openingCount(), 3);
    // No refill happened, so grid row 3 still carries the new-row marker "*" although its row was
    // written.
    EXPECT_EQ(window.grid()->cellText(3, 0), "*");
    // Table row 3 is grid row 4, so the cursor lands on the duplicate 1122 row.
    EXPECT_EQ(table(window)->currentRow(), 3);
}

// Unlike a duplicate, a missing 主项目 is found before anything is written: the message names grid
// row 2, the cursor goes to table row 1, and even the valid 1001 row is not stored.
TEST_F(OpeningBalancesWindowTest, CodeTheBooksDoNotHoldNamesItsRow) {
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    type(window, 1, 1, QStringLiteral("1001"));
    type(window, 2, 1, QStringLiteral("1122"));
    type(window, 2, 3, QStringLiteral("P9"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "warning");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("第2行: 主项目 P9 不存在; 保存失败"));
    EXPECT_EQ(table(window)->currentRow(), 1);
    EXPECT_EQ(openingCount(), 0);
}

TEST_F(OpeningBalancesWindowTest, DeleteRemovesTheRowShownAndRefills) {
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 主项目编码, 借方合计) values "
                       "(0, '1001', null, 100), (0, '1001', 'P1', 200), (0, '1002', null, 300)"));
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    QTableWidget *t = table(window);
    // The selection covers table row 0, which is grid row 1, the unsplit 1001 row; only the row
    // matters, not the columns.
    t->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 2), true);
    // Answering no to the confirmation leaves all three rows in place.
    m_messages.answerNext(false);
    tool(window, "删除")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("确定要删除?"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("注意"));
    EXPECT_EQ(openingCount(), 3);

    m_messages.clear();
    // After clear no answer is queued, and the confirmation goes ahead. Only the row with a null
    // 主项目 is deleted, while 1001/P1, which has the same account, stays.
    tool(window, "删除")->trigger();
    EXPECT_EQ(shownTexts(), (QStringList{"确定要删除?", "操作完毕"}));
    EXPECT_EQ(openingCount(), 2); // the unsplit row of 1001 only
    // After the refill 1001/P1 comes first; its 200 shows as 2.
    EXPECT_EQ(gridRow(window, 1), (QStringList{"1#", "1001", "", "P1", "", "2", "0", "0", "0"}));

    // A filler row identifies nothing.
    m_messages.clear();
    t->clearSelection();
    // Table row 5 is past the two loaded rows. The 文件 menu's 删除 asks and reports as the toolbar
    // one does, but no row is deleted.
    t->setRangeSelected(QTableWidgetSelectionRange(5, 1, 5, 1), true);
    window.findChild<QMenu *>(QStringLiteral("文件"))
        ->findChild<QAction *>(QStringLiteral("删除"))
        ->trigger();
    EXPECT_EQ(shownTexts(), (QStringList{"确定要删除?", "操作完毕"}));
    EXPECT_EQ(openingCount(), 2);
}

TEST_F(OpeningBalancesWindowTest, ExportThenImportThroughTheRealReader) {
    // In SQL 'A''1' is the code A'1; the apostrophe has to survive both the export and the import.
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 借方合计, 贷方合计) "
                       "values (0, '1601', 'A''1', 1234567, 0), (0, '2001', null, 0, 80000)"));
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A''1', '车床')"));
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    const QString path = m_dir.filePath(QStringLiteral("期初余额表.xlsx"));
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    tool(window, "导出")->trigger();
    // The save dialog offers 期初余额表.xlsx as its default name.
    EXPECT_EQ(m_dialogs.asked().last().defaultName, QStringLiteral("期初余额表.xlsx"));
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->title, QStringLiteral("期初余额表"));
    // The sheet has no 序号 column, so sheet column 0 is 科目编码 and each later column sits one to the
    // left of its grid column.
    EXPECT_EQ(read.sheet->rows.first(),
              (QStringList{"科目编码", "资产编码", "主项目编码", "次项目编码", "借方合计",
                           "贷方合计", "入库合计", "出库合计"}));
    EXPECT_EQ(read.sheet->cell(1, 1), QStringLiteral("A'1"));
    // 1234567 is written as 12345.67 and 80000 as 800, scaled like the grid.
    EXPECT_EQ(read.sheet->cell(1, 4), QStringLiteral("12345.67"));
    EXPECT_EQ(read.sheet->cell(2, 5), QStringLiteral("800"));
    // Only columns 0 to 7 exist, so column 8 reads back empty.
    EXPECT_EQ(read.sheet->cell(1, 8), QString()); // column i is not written

    // Every 结账 row is deleted, so the later save inserts new rows.
    m_db->exec(QStringLiteral("delete from 结账"));
    m_dialogs.answerNext(path);
    tool(window, "导入")->trigger();
    // An import replaces the grid with the title row and the two imported rows, with no filler
    // rows. The title cell of column 0 becomes 保存, and each row is marked "*" as new.
    EXPECT_EQ(window.grid()->gridRowCount(), 3);
    EXPECT_EQ(window.grid()->cellText(0, 0), QStringLiteral("保存"));
    EXPECT_EQ(gridRow(window, 1),
              (QStringList{"*", "1601", "A'1", "", "", "12345.67", "0", "0", "0"}));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_DOUBLE_EQ(debitOf(QStringLiteral("资产编码='A''1'")), 12345.67);
    // The empty 资产编码 of the 2001 row must be stored as null, not as an empty string.
    EXPECT_TRUE(m_db->exists(QStringLiteral(
        "select 1 from 结账 where 结账期间=0 and 科目编码='2001' and 资产编码 is null "
        "and 贷方合计=80000")));
}

// A sheet whose first row holds the eight titles in another order (the year-end export's)
// is taken over by title; other sheets column by column.
TEST_F(OpeningBalancesWindowTest, ImportMapsColumnsByTheirTitles) {
    Sheet sheet;
    // 主项目编码 and 次项目编码 come before 资产编码 here. Matching by title puts P1 and S1 in grid columns 3
    // and 4 and A1 in column 2.
    sheet.addRow({"科目编码", "主项目编码", "次项目编码", "资产编码", "借方合计", "贷方合计",
                  "入库合计", "出库合计"});
    sheet.addRow({"1122", "P1", "S1", "", "10", "0", "1", "0"});
    sheet.addRow({"1601", "", "", "A1", "20", "0", "0", "0"});
    const QString path = m_dir.filePath(QStringLiteral("年末.xlsx"));
    // XlsxWriter::write returns an empty string on success.
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    m_dialogs.answerNext(path);
    tool(window, "导入")->trigger();
    EXPECT_EQ(gridRow(window, 0),
              (QStringList{"保存", "科目编码", "资产编码", "主项目编码", "次项目编码", "借方合计",
                           "贷方合计", "入库合计", "出库合计"}));
    EXPECT_EQ(gridRow(window, 1), (QStringList{"*", "1122", "", "P1", "S1", "10", "0", "1", "0"}));
    EXPECT_EQ(gridRow(window, 2), (QStringList{"*", "1601", "A1", "", "", "20", "0", "0", "0"}));

    // Without the titles the columns are taken as they stand.
    Sheet plain;
    // These titles do not match the eight names, so the cells fill grid columns 1 onward in order.
    // The row's five cells fill up to 借方合计, and the unfilled totals stay empty rather than 0.
    plain.addRow({"编码", "资产", "主", "次"});
    plain.addRow({"1122", "A1", "P1", "S1", "10"});
    ASSERT_EQ(XlsxWriter::write(plain, path), QString());
    m_dialogs.answerNext(path);
    tool(window, "导入")->trigger();
    EXPECT_EQ(gridRow(window, 1), (QStringList{"*", "1122", "A1", "P1", "S1", "10", "", "", ""}));
}

// Above the grid, the window says how books that start in the middle of the year enter their
// opening balances, wrapped to the window's width and shown whole.
TEST_F(OpeningBalancesWindowTest, HintOnAStartInTheMiddleOfTheYear) {
    OpeningBalancesWindow window(*m_db, m_session.user, m_messages, m_dialogs);
    // The window is shown so the label gets a real geometry and word-wrapped height.
    window.show();
    auto *hint = window.findChild<QLabel *>(QStringLiteral("期初提示"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("年中启用"))) << hint->text();
    EXPECT_TRUE(hint->text().contains(QStringLiteral("累计发生额"))) << hint->text();
    // The label lies inside the window. It is at least as tall as its wrapped text needs for its
    // width, so nothing is cut off, and it ends above the grid's top edge.
    EXPECT_TRUE(window.rect().contains(hint->geometry()));
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    EXPECT_LT(hint->geometry().bottom(), window.grid()->geometry().top());
}

} // namespace
