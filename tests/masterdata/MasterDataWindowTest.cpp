// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Schema.h"
#include "exchange/XlsxReader.h"
#include "exchange/XlsxWriter.h"
#include "masterdata/AccountsWindow.h"
#include "masterdata/CashFlowItemsWindow.h"
#include "masterdata/MasterDataWidget.h"
#include "masterdata/ProjectsWindow.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"
#include "ui/MarkedGrid.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Selects which of the three master-data windows open() builds; every test that covers all three
// loops over these values.
enum class Kind { Accounts, Projects, CashFlowItems };

// Each test opens windows on the fixture's books (m_db) and reads what they showed back through
// m_messages and m_dialogs, which also hold the queued answers for the next question or file
// prompt. Grid row 0 is the header row, so grid row r is table row r - 1 throughout.
class MasterDataWindowTest : public WindowFixture<TestBooks> {
protected:
    // Returns the window as an owned QDialog; each window gets the same database, user, message
    // sink and dialog provider.
    std::unique_ptr<QDialog> open(Kind kind) {
        switch (kind) {
        case Kind::Accounts:
            return std::make_unique<AccountsWindow>(*m_db, m_session.user, m_messages, m_dialogs);
        case Kind::Projects:
            return std::make_unique<ProjectsWindow>(*m_db, m_session.user, m_messages, m_dialogs);
        case Kind::CashFlowItems:
            return std::make_unique<CashFlowItemsWindow>(*m_db, m_session.user, m_messages,
                                                         m_dialogs);
        }
        // Reached only for a Kind value without a case, so the caller gets null.
        return nullptr;
    }
    // The window's MasterDataWidget gives the grid view: cellText(0, c) is a header and column 0
    // holds the row marker.
    static MasterDataWidget *grid(QDialog &window) {
        return window.findChild<MasterDataWidget *>();
    }
    static QTableWidget *table(QDialog &window) {
        return window.findChild<QTableWidget *>(QStringLiteral("高级表格1"));
    }
    // Finds a toolbar action by its caption and returns null when none matches; a window without
    // the toolbar would fail on the bar lookup itself.
    static QAction *tool(QDialog &window, const char *caption) {
        auto *bar = window.findChild<QToolBar *>(QStringLiteral("工具条1"));
        for (QAction *action : bar->actions()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        return nullptr;
    }
    // Types into a cell as the operator would: the grid sees a changed cell.
    static void type(QDialog &window, int gridRow, int column, const QString &text) {
        // Row 1 of the grid sits in table row 0, because grid row 0 is the header row.
        table(window)->item(gridRow - 1, column)->setText(text);
    }
    // Each inserted item is named 名称 followed by its code, so "01" gets the name 名称01.
    void addItems(const QStringList &codes) {
        for (const QString &code : codes)
            m_db->exec(QStringLiteral("insert into 流量 (流量编码, 流量名称) values (?, ?)"),
                       {code, QStringLiteral("名称") + code});
    }
    // Keeps only the text of each recorded message, in the order shown, so a test can compare the
    // whole sequence.
    QStringList shownTexts() const {
        QStringList texts;
        for (const auto &shown : m_messages.shown())
            texts << shown.text;
        return texts;
    }
};

// For each window checks its name, title, header texts, the marker column's width, the toolbar and
// 文件 menu actions, and whether it has a search box; the 流量 window has none.
TEST_F(MasterDataWindowTest, NamedControlsOfEachWindow) {
    const struct {
        Kind kind;
        const char *name;
        QStringList headers;
        const char *searchEdit;
    } cases[] = {
        {Kind::Accounts,
         "科目",
         {"序号", "科目编码", "科目名称", "科目类别", "流量", "资产", "数量", "发票", "主项目",
          "次项目", "凭证显示"},
         "科目编辑框"},
        {Kind::Projects, "项目", {"序号", "项目编码", "项目名称"}, "项目编辑框"},
        {Kind::CashFlowItems, "流量", {"序号", "流量编码", "流量名称"}, nullptr},
    };
    for (const auto &c : cases) {
        auto window = open(c.kind);
        EXPECT_EQ(window->objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.name));
        QStringList headers;
        for (int column = 0; column < table(*window)->columnCount(); ++column)
            headers << grid(*window)->cellText(0, column);
        EXPECT_EQ(headers, c.headers) << c.name;
        EXPECT_EQ(table(*window)->columnWidth(0), 35);
        EXPECT_EQ(tool(*window, "导入")->toolTip(), QStringLiteral("寻入excel"));
        EXPECT_EQ(tool(*window, "导出")->toolTip(), QStringLiteral("导出excel"));
        ASSERT_NE(tool(*window, "保存"), nullptr);
        ASSERT_NE(tool(*window, "删除"), nullptr);
        auto *menu = window->findChild<QMenu *>(QStringLiteral("文件"));
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("插入")), nullptr);
        EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("删除")), nullptr);
        // With no search edit expected, it looks up the name "-", so the test passes only if that
        // lookup finds nothing.
        EXPECT_EQ(window->findChild<QLineEdit *>(
                      QString::fromUtf8(c.searchEdit ? c.searchEdit : "-")) != nullptr,
                  c.searchEdit != nullptr);
    }
    // The progress bar must exist but start hidden.
    auto projects = open(Kind::Projects);
    auto *progress = projects->findChild<QProgressBar *>(QStringLiteral("进度条1"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(projects->findChild<QLabel *>(QStringLiteral("透明标签1"))->text(),
              QStringLiteral("项目编码或名称"));
}

// The preset items are deleted first so that the grid holds exactly the two rows inserted here.
TEST_F(MasterDataWindowTest, FillMarksLoadedRowsAndAddsFillerRows) {
    m_db->exec(QStringLiteral("delete from 流量")); // without the preset items
    addItems({"02", "01"});
    auto window = open(Kind::CashFlowItems);
    MasterDataWidget *g = grid(*window);
    // Rows come back sorted by code even though "02" was inserted first, and each loaded row is
    // marked with its number and "#".
    EXPECT_EQ(g->cellText(1, 0), "1#");
    EXPECT_EQ(g->cellText(1, 1), "01");
    EXPECT_EQ(g->cellText(2, 0), "2#");
    // Default desk 599 high: trunc(399 / 24 − 2) = 14 blank rows.
    EXPECT_EQ(MarkedGrid::fillerRowCount(599, 2), 14);
    // The count never goes negative: 599 leaves room for about 16.6 rows, so 17 data rows need no
    // filler.
    EXPECT_EQ(MarkedGrid::fillerRowCount(599, 17), 0);
    // A height of 272 leaves exactly 3 rows of room, and 3 data rows leave nothing to fill.
    EXPECT_EQ(MarkedGrid::fillerRowCount(200 + 24 * 3, 3), 0);
    // One header row, two data rows and 14 blank rows.
    EXPECT_EQ(g->gridRowCount(), 1 + 2 + 14);
    EXPECT_EQ(g->cellText(3, 0), "");

    auto accounts = open(Kind::Accounts);
    auto *search = accounts->findChild<QLineEdit *>(QStringLiteral("科目编辑框"));
    search->setText(QStringLiteral("没有这个科目"));
    accounts->findChild<QPushButton *>(QStringLiteral("科目搜索按钮"))->click();
    // A search that matches nothing leaves no data rows, so all 16 rows of room become filler:
    // trunc(16.6 - 0) = 16.
    EXPECT_EQ(grid(*accounts)->gridRowCount(), 1 + 16);
}

// Marker rules: an edited loaded row turns from "n#" to "#", an untouched row keeps its number,
// and a row inserted by the user turns "*" once it is typed in.
TEST_F(MasterDataWindowTest, EditedCellsSetTheRowMarker) {
    auto window = open(Kind::Accounts);
    QTableWidget *t = table(*window);
    MasterDataWidget *g = grid(*window);
    type(*window, 1, 2, QStringLiteral("现金"));
    EXPECT_EQ(g->cellText(1, 0), "#");
    type(*window, 1, 3, QStringLiteral("负债"));
    EXPECT_EQ(g->cellText(1, 0), "#");
    // Table row 1 is grid row 2; ticking its check box marks it as edited, just as typing would.
    t->item(1, 5)->setCheckState(Qt::Checked); // a check box counts as an edit
    EXPECT_EQ(g->cellText(2, 0), "#");
    EXPECT_EQ(g->cellText(3, 0), "3#");
    // A stored code is the key: its cell is not editable; new rows' codes are.
    EXPECT_FALSE(t->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(t->item(0, 2)->flags().testFlag(Qt::ItemIsEditable));

    // Table row 2 is grid row 3; 插入 puts a blank row there and pushes the old row down.
    t->setCurrentCell(2, 1);
    window->findChild<QMenu *>(QStringLiteral("文件"))
        ->findChild<QAction *>(QStringLiteral("插入"))
        ->trigger();
    EXPECT_EQ(g->cellText(3, 0), "");
    // The moved row keeps its old "3#" marker, so markers are not renumbered after an insert.
    EXPECT_EQ(g->cellText(4, 0), "3#");
    EXPECT_TRUE(t->item(2, 1)->flags().testFlag(Qt::ItemIsEditable));
    type(*window, 3, 1, QStringLiteral("100101"));
    EXPECT_EQ(g->cellText(3, 0), "*");
}

// In the 流量 grid column 2 is the last column: Down or Enter there appends a row, while Enter in
// any other column only moves right.
TEST_F(MasterDataWindowTest, GridKeysAppendAndDropTheLastRow) {
    auto window = open(Kind::CashFlowItems);
    QTableWidget *t = table(*window);
    const int rows = t->rowCount();
    t->setCurrentCell(rows - 1, 1);
    QTest::keyClick(t, Qt::Key_Down);
    EXPECT_EQ(t->rowCount(), rows + 1);
    t->setCurrentCell(rows, 2);
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(t->rowCount(), rows + 2);
    // After Enter appends a row, the cursor goes to the new row's code column.
    EXPECT_EQ(t->currentRow(), rows + 1);
    EXPECT_EQ(t->currentColumn(), 1);
    t->setCurrentCell(0, 1);
    QTest::keyClick(t, Qt::Key_Return); // within a row Enter only moves on
    EXPECT_EQ(t->rowCount(), rows + 2);
    EXPECT_EQ(t->currentColumn(), 2);

    // Up drops the last row while its code is empty, wherever the cursor is.
    t->setCurrentCell(3, 1);
    // The last row (table row rows + 1) is dropped because its code is empty, even though the
    // cursor is on row 3.
    QTest::keyClick(t, Qt::Key_Up);
    EXPECT_EQ(t->rowCount(), rows + 1);
    // Grid row rows + 1 is table row rows, the last row left, so it now has a code and Up keeps
    // it.
    type(*window, rows + 1, 1, QStringLiteral("09"));
    QTest::keyClick(t, Qt::Key_Up);
    EXPECT_EQ(t->rowCount(), rows + 1);
}

// firstBlank is the grid row just below the stored accounts, because grid rows 1 to count hold the
// loaded chart.
TEST_F(MasterDataWindowTest, SaveMessagesOfTheAccountsWindow) {
    auto window = open(Kind::Accounts);
    MasterDataWidget *g = grid(*window);
    QTableWidget *t = table(*window);
    const int firstBlank =
        int(m_db->scalar(QStringLiteral("select count(*) from 科目")).toInt()) + 1;
    t->setCurrentCell(t->rowCount() - 1, 1);
    QTest::keyClick(t, Qt::Key_Down);
    // These three table rows have no items at all; the save must drop them along with empty rows.
    t->setRowCount(t->rowCount() + 3); // blank rows without items are dropped as well
    type(*window, firstBlank, 1, QStringLiteral("9001"));
    type(*window, firstBlank, 2, QStringLiteral("O'Brien"));

    // The new row has no 科目类别, so the save refuses with a warning and writes nothing.
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "warning");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("未添全保存失败"));
    // Afterwards only the header, the stored rows and the one typed row are left.
    EXPECT_EQ(g->gridRowCount(), firstBlank + 1); // blank rows removed
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 科目 where 科目编码='9001'")));

    // Filling the category completes the new row; the apostrophes in both edits reach the stored
    // names unchanged.
    type(*window, firstBlank, 3, QStringLiteral("资产"));
    type(*window, 1, 2, QStringLiteral("现金's"));
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "info");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕,请重新查询"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    // The accounts window does not reload after a save, so the new row still reads "*".
    EXPECT_EQ(g->cellText(firstBlank, 0), "*"); // not refilled
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select 科目名称 from 科目 where 科目编码='1001'")).toString(),
        QStringLiteral("现金's"));

    // Saving again sends the same "*" row, whose code now exists, so it is refused as a duplicate.
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("此科目编码重复，保存失败"));
    // The cursor moves to the refused row: grid row firstBlank is table row firstBlank - 1.
    EXPECT_EQ(t->currentRow(), firstBlank - 1);
}

// Unlike the accounts window, the 流量 window reloads after a successful save, and its message lacks
// the 请重新查询 part.
TEST_F(MasterDataWindowTest, CashFlowItemsRefillAfterSaveButNotAfterADuplicate) {
    m_db->exec(QStringLiteral("delete from 流量")); // without the preset items
    addItems({"01"});
    auto window = open(Kind::CashFlowItems);
    MasterDataWidget *g = grid(*window);
    type(*window, 2, 1, QStringLiteral("03"));
    type(*window, 2, 2, QStringLiteral("丙"));
    type(*window, 3, 1, QStringLiteral("02"));
    type(*window, 3, 2, QStringLiteral("乙"));
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    // "03" was typed above "02", but after the reload the rows are in code order: 01, 02, 03.
    EXPECT_EQ(g->cellText(2, 1), "02"); // refilled in code order, markers reset
    EXPECT_EQ(g->cellText(2, 0), "2#");
    EXPECT_EQ(g->cellText(3, 0), "3#");

    type(*window, 4, 1, QStringLiteral("01"));
    type(*window, 4, 2, QStringLiteral("重复"));
    tool(*window, "保存")->trigger();
    // A refused save does not reload, so the refused row keeps its "*".
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("此流量编码重复，保存失败"));
    EXPECT_EQ(g->cellText(4, 0), "*");

    // Only blank rows: nothing to write, still done.
    auto empty = open(Kind::Projects);
    tool(*empty, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕,请重新查询"));
}

// Three accounts are added, and a 结账 row gives 0002 data, so the delete must stop there.
TEST_F(MasterDataWindowTest, DeleteAsksAndStopsAtTheFirstAccountWithData) {
    m_db->exec(
        QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values "
                       "('0001', '甲', '资产'), ('0002', '乙', '资产'), ('0003', '丙', '资产')"));
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计) values (0, '0002', 5)"));
    auto window = open(Kind::Accounts);
    QTableWidget *t = table(*window);
    ASSERT_EQ(grid(*window)->cellText(2, 1), "0002");
    // Selects table rows 0 to 2, which are grid rows 1 to 3 holding 0001, 0002 and 0003; only
    // columns 1 and 2 are selected.
    t->setRangeSelected(QTableWidgetSelectionRange(0, 1, 2, 2), true);

    // Answering no to the confirmation leaves all three accounts in place.
    m_messages.answerNext(false);
    tool(*window, "删除")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, "question");
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("确定要删除?"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("注意"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 科目 where 科目编码 like '000%'"))
                  .toInt(),
              3);

    m_messages.clear();
    tool(*window, "删除")->trigger();
    // Deletion goes in order: 0001 is removed, and 0002 stops it with a message, so 0003 is never
    // reached.
    EXPECT_EQ(shownTexts(), (QStringList{"确定要删除?", "此科目有数据，删除失败"}));
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 科目 where 科目编码='0001'")));
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 科目 where 科目编码='0002'")));
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 科目 where 科目编码='0003'")));
    EXPECT_EQ(grid(*window)->cellText(1, 1), "0001"); // the grid is not changed

    m_messages.clear();
    // Selecting only table row 2 picks 0003 alone, and this time the deletion runs from the 文件
    // menu.
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(2, 1, 2, 1), true);
    window->findChild<QMenu *>(QStringLiteral("文件"))
        ->findChild<QAction *>(QStringLiteral("删除"))
        ->trigger();
    EXPECT_EQ(shownTexts(), (QStringList{"确定要删除?", "操作完毕,请重新查询"}));
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 科目 where 科目编码='0003'")));
}

// Export writes the grid as the layout says; import reads it back through the real reader.
TEST_F(MasterDataWindowTest, ExportThenImportRoundTripsEachLayout) {
    addItems({"01", "02"});
    m_db->exec(
        QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P''1', 'O''Neil 工程')"));
    // exportedColumns is how many grid columns after the marker the layout writes: three for
    // accounts, two for the others.
    const struct {
        Kind kind;
        const char *title;
        int exportedColumns;
    } cases[] = {{Kind::Accounts, "科目表", 3},
                 {Kind::Projects, "项目表", 2},
                 {Kind::CashFlowItems, "流量表", 2}};
    for (const auto &c : cases) {
        auto window = open(c.kind);
        MasterDataWidget *g = grid(*window);
        const QString path = m_dir.filePath(QString::fromUtf8(c.title) + QStringLiteral(".xlsx"));
        m_dialogs.answerNext(path);
        // Queues a no for any question asked after the export, so the test does not block.
        m_messages.answerNext(false);
        tool(*window, "导出")->trigger();
        EXPECT_EQ(m_dialogs.asked().last().defaultName, QString::fromUtf8(c.title) + ".xlsx");

        const SheetReadResult read = XlsxReader().readFile(path);
        ASSERT_TRUE(read.sheet) << read.error.toStdString();
        EXPECT_EQ(read.sheet->title, QString::fromUtf8(c.title));
        int dataRows = 0;
        // Counts the loaded rows: grid rows from 1 down to the first with an empty code.
        while (!g->cellText(dataRows + 1, 1).isEmpty())
            ++dataRows;
        ASSERT_GT(dataRows, 0);
        // Sheet row r holds grid row r, including the header row 0, and sheet column c holds grid
        // column c + 1.
        for (int r = 0; r < g->gridRowCount(); ++r) {
            for (int column = 1; column <= c.exportedColumns; ++column)
                EXPECT_EQ(read.sheet->cell(r, column - 1), g->cellText(r, column)) << r;
            EXPECT_EQ(read.sheet->cell(r, c.exportedColumns), "") << "beyond the layout";
        }

        // Back in with the first row renamed and one row added: rows the books hold as
        // they stand come back loaded, the others are new.
        Sheet edited = *read.sheet;
        // Renaming row 1 while keeping its code makes it differ from the books, so it is loaded as
        // new.
        edited.setCell(1, 1, edited.cell(1, 1) + QStringLiteral("改"));
        // The added row goes just below the last data row; only the accounts layout has a third
        // column, filled with a category.
        edited.setCell(dataRows + 1, 0, QStringLiteral("9'9"));
        edited.setCell(dataRows + 1, 1, QStringLiteral("新 'x'"));
        edited.setCell(dataRows + 1, 2, c.exportedColumns == 3 ? QStringLiteral("资产") : "");
        ASSERT_EQ(XlsxWriter::write(edited, path), QString());
        m_dialogs.answerNext(path);
        tool(*window, "导入")->trigger();
        // One header row, dataRows rows from the sheet and the added row.
        EXPECT_EQ(g->gridRowCount(), 2 + dataRows) << "no filler rows after an import";
        EXPECT_EQ(g->cellText(0, 0), QStringLiteral("保存"));
        for (int r = 1; r <= dataRows + 1; ++r) {
            // Only the renamed row and the added row are new; every other row matches the books
            // and gets its "r#" marker back.
            const bool isNew = r == 1 || r == dataRows + 1;
            EXPECT_EQ(g->cellText(r, 0), isNew ? QStringLiteral("*") : QString::number(r) + "#");
            for (int column = 1; column <= c.exportedColumns; ++column)
                EXPECT_EQ(g->cellText(r, column), edited.cell(r, column - 1));
        }
        // The renamed row keeps its stored code, so the save stops there as a duplicate.
        tool(*window, "保存")->trigger();
        // The duplicate on row 1 stops the save before the added "9'9" row, so that row is not
        // stored.
        EXPECT_EQ(m_messages.shown().last().kind, "info");
        EXPECT_TRUE(m_messages.lastText().endsWith(QStringLiteral("重复，保存失败")));
        EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from %1 where %2=?")
                                      .arg(g->definition().table, g->definition().codeField()),
                                  {QStringLiteral("9'9")}));
    }
}

// A sheet with a header row, two rows with opposite flag spellings, an empty row and a row after
// it.
TEST_F(MasterDataWindowTest, ImportedFlagsAndADamagedFile) {
    Sheet sheet;
    sheet.addRow(
        {"编码", "名称", "类别", "流量", "资产", "数量", "发票", "主项目", "次项目", "显示"});
    sheet.addRow({"9101", "甲", "资产", "1", "是", "√", "TRUE", "Y", "y", "主项目名称"});
    sheet.addRow({"9102", "乙", "负债", "0", "否", "", "FALSE", "N", "x", ""});
    sheet.addRow({});
    sheet.addRow({"9103", "空行之后"});
    const QString path = m_dir.filePath(QStringLiteral("导入.xlsx"));
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());

    auto window = open(Kind::Accounts);
    MasterDataWidget *g = grid(*window);
    m_dialogs.answerNext(path);
    tool(*window, "导入")->trigger();
    // Import stops at the empty row, so 9103 is not loaded: the header and two rows remain.
    ASSERT_EQ(g->gridRowCount(), 3);
    EXPECT_EQ(g->cellText(0, 1), QStringLiteral("编码")); // the sheet's first row is the header
    // Columns 4 to 9 are the flags: "1", 是, √, TRUE, Y and y all read as "1", while "0", 否, empty,
    // FALSE, N and x read as "0".
    for (int column = 4; column <= 9; ++column) {
        EXPECT_EQ(g->cellText(1, column), "1") << column;
        EXPECT_EQ(g->cellText(2, column), "0") << column;
    }
    EXPECT_EQ(g->cellText(1, 10), QStringLiteral("主项目名称"));
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕,请重新查询"));
    // All six flags of 9101 are stored as 1, so their sum is 6.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select 流量+资产+数量+发票+主项目+次项目 from 科目 "
                                          "where 科目编码='9101'"))
                  .toInt(),
              6);

    // A damaged file leaves the grid as it was.
    const QString damaged = m_dir.filePath(QStringLiteral("坏.xlsx"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile good(path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // Keeping only the first 300 bytes of a good file makes it unreadable.
    file.write(good.readAll().left(300));
    file.close();
    m_dialogs.answerNext(damaged);
    tool(*window, "导入")->trigger();
    // The failed import shows a warning and keeps the rows from the earlier import.
    EXPECT_EQ(m_messages.shown().last().kind, "warning");
    EXPECT_EQ(g->gridRowCount(), 3);
    EXPECT_EQ(g->cellText(1, 1), "9101");
}

// As a new user: export the chart, add two accounts in the spreadsheet, import them into a
// new account set's 科目 window, save and search.
TEST_F(MasterDataWindowTest, ChartOfAccountsCarriedIntoANewAccountSet) {
    auto source = open(Kind::Accounts);
    const QString exported = m_dir.filePath(QStringLiteral("科目表.xlsx"));
    m_dialogs.answerNext(exported);
    m_messages.answerNext(false);
    tool(*source, "导出")->trigger();

    Sheet sheet = *XlsxReader().readFile(exported).sheet;
    // end becomes the first sheet row with an empty code, the row just below the exported chart.
    int end = 1;
    while (!sheet.cell(end, 0).isEmpty())
        ++end;
    sheet.setCell(end, 0, QStringLiteral("100201"));
    sheet.setCell(end, 1, QStringLiteral("工商银行"));
    sheet.setCell(end, 2, QStringLiteral("资产"));
    sheet.setCell(end + 1, 0, QStringLiteral("560201"));
    sheet.setCell(end + 1, 1, QStringLiteral("办公费"));
    sheet.setCell(end + 1, 2, QStringLiteral("损益"));
    const QString edited = m_dir.filePath(QStringLiteral("科目表-改.xlsx"));
    ASSERT_EQ(XlsxWriter::write(sheet, edited), QString());

    std::unique_ptr<Database> books =
        schema::openAccountSet(createAccountSet(QStringLiteral("新账套"), QStringLiteral("new")));
    AccountsWindow target(*books, m_session.user, m_messages, m_dialogs);
    m_dialogs.answerNext(edited);
    tool(target, "导入")->trigger();
    // One header row, end - 1 preset rows and the two added accounts.
    EXPECT_EQ(grid(target)->gridRowCount(), end + 2);

    // The new set starts from the same preset chart: those rows come back unchanged and only
    // the two added accounts are stored.
    EXPECT_EQ(grid(target)->cellText(1, 0), "1#");
    EXPECT_EQ(grid(target)->cellText(end, 0), "*");
    tool(target, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕,请重新查询"));
    // The end - 1 preset accounts plus the two new ones make end + 1.
    EXPECT_EQ(books->scalar(QStringLiteral("select count(*) from 科目")).toInt(), end + 1);

    // The search matches 0201 inside both new codes, so each result row contains the text rather
    // than starting with it.
    target.findChild<QLineEdit *>(QStringLiteral("科目编辑框"))->setText(QStringLiteral("0201"));
    target.findChild<QPushButton *>(QStringLiteral("科目搜索按钮"))->click();
    EXPECT_EQ(grid(target)->cellText(1, 1), "100201");
    EXPECT_EQ(grid(target)->cellText(1, 2), QStringLiteral("工商银行"));
    EXPECT_EQ(grid(target)->cellText(2, 1), "560201");
    EXPECT_EQ(grid(target)->cellText(2, 3), QStringLiteral("损益"));
}

} // namespace

namespace {

// Closing the window asks first only while there are unsaved edits.
TEST_F(MasterDataWindowTest, ClosingWithUnsavedEditsAsksFirst) {
    auto window = open(Kind::Projects);
    window->show();
    window->reject();
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_FALSE(window->isVisible());

    window->show();
    type(*window, 1, 1, QStringLiteral("P1"));
    // Declining the question keeps the window open.
    m_messages.answerNext(false);
    window->reject();
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("注意"));
    EXPECT_TRUE(window->isVisible());

    type(*window, 1, 2, QStringLiteral("甲"));
    // Saving clears the pending edits, so the next close asks nothing and the window closes.
    tool(*window, "保存")->trigger();
    m_messages.clear();
    window->reject();
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_FALSE(window->isVisible());
}

} // namespace
