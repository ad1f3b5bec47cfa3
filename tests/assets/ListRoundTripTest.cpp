// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetFixture.h"
#include "assets/AssetGridWidget.h"
#include "assets/FixedAssetsWindow.h"
#include "assets/OpeningAssetsWindow.h"
#include "data/Database.h"
#include "exchange/XlsxWriter.h"
#include "masterdata/AccountsWindow.h"
#include "masterdata/CashFlowItemsWindow.h"
#include "masterdata/MasterDataWidget.h"
#include "masterdata/OpeningBalancesWindow.h"
#include "masterdata/ProjectsWindow.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QToolBar>
#include <functional>
#include <memory>

namespace {

// Codes and names that look like numbers, or that a careless writer or reader would change.
const QStringList kAwkward = {
    QStringLiteral("001"),  QStringLiteral("2012.10"),    QStringLiteral("1,000"),
    QStringLiteral("3.50"), QStringLiteral("1e5"),        QStringLiteral("0x10"),
    QStringLiteral("𠀀"),   QStringLiteral("\"双\"'单'"), QStringLiteral("行1\n行2"),
    QStringLiteral("-0"),   QStringLiteral("=1+1"),       QStringLiteral("_x0041_"),
    QStringLiteral("TRUE")};

class ListRoundTripTest : public WindowFixture<AssetFixture> {
protected:
    struct Window {
        const char *table; // where the rows live
        std::function<std::unique_ptr<QDialog>()> open;
        std::function<int(QDialog &)> gridRows;
        std::function<QString(QDialog &, int, int)> cell;
        // Counts columns 1 through this value. Column 0 holds the row label, which the round trip
        // checks on its own as "n#", so it is not included here.
        int columns;
    };

    // Inserts one row per text in kAwkward into five tables. Each row uses the text as its code,
    // and as its name where there is one, so every window lists codes that look like numbers,
    // formulas or escapes. The project name gets 名 appended, so name and code differ in that one
    // table.
    void fillBooks() {
        for (const QString &text : kAwkward) {
            m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) "
                                      "values (?, ?, '资产')"),
                       {text, text});
            m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?, ?)"),
                       {text, text + QStringLiteral("名")});
            m_db->exec(QStringLiteral("insert into 流量 (流量编码, 流量名称) values (?, ?)"),
                       {text, text});
            // The asset's figures are fixed literals. Only the code, name, unit and remark carry
            // the awkward text, so a column that turns the text into a number would stand out in
            // the round trip.
            m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称, 计量单位, 数量, "
                                      "入账日期, 年初原值, 年初折旧, 年初月份工作量, "
                                      "总月份工作量, 残值率, 折旧码, 备注) "
                                      "values (?, ?, ?, 3.5, '2011-06-01', 1000.25, 10.5, 3, "
                                      "60, 0.05, 1, ?)"),
                       {text, text, text, text});
            // Period 0 of 结账 refers to the account, asset and project inserted for the same text
            // as its account, asset, main and secondary project codes. The opening-balance window
            // therefore shows the awkward text in four code columns at once.
            m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                                      "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
                                      "values (0, ?, ?, ?, ?, 1234.56, 0.1, 3.5, 0)"),
                       {text, text, text, text});
        }
    }

    // Builds the Window for a list whose grid is a MasterDataWidget child of the dialog. That kind
    // of window is constructed from the session's user only.
    template <typename W> Window masterData(const char *table, int columns) {
        return {
            table,
            [this] { return std::make_unique<W>(*m_db, m_session.user, m_messages, m_dialogs); },
            [](QDialog &w) { return w.findChild<MasterDataWidget *>()->gridRowCount(); },
            [](QDialog &w, int r, int c) {
                return w.findChild<MasterDataWidget *>()->cellText(r, c);
            },
            columns};
    }
    // Asset windows always read table 资产, use an AssetGridWidget, and are constructed from the
    // whole session rather than only its user.
    template <typename W> Window assets(int columns) {
        return {"资产",
                [this] { return std::make_unique<W>(*m_db, m_session, m_messages, m_dialogs); },
                [](QDialog &w) { return w.findChild<AssetGridWidget *>()->gridRowCount(); },
                [](QDialog &w, int r, int c) {
                    return w.findChild<AssetGridWidget *>()->cellText(r, c);
                },
                columns};
    }
    // Finds the action on the toolbar named 工具条1 whose text equals the caption and returns nullptr
    // if there is none. The callers trigger the result directly.
    static QAction *tool(QDialog &window, const char *caption) {
        // The captions arrive as narrow literals, so they are decoded from UTF-8 before comparing
        // with the action text.
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("工具条1"))->actions()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        return nullptr;
    }
};

// Every list window's export, read back by its own import: each exported row comes back as
// the row the books hold ("n#"), whatever its texts look like, and 保存 stores nothing twice.
TEST_F(ListRoundTripTest, ExportedListsComeBackAsTheStoredRows) {
    fillBooks();
    // The column counts are how many data columns each window's grid has to the right of the row
    // label: for example, 3 for accounts and 12 for opening assets.
    const Window windows[] = {
        masterData<AccountsWindow>("科目", 3),
        masterData<ProjectsWindow>("项目", 2),
        masterData<CashFlowItemsWindow>("流量", 2),
        masterData<OpeningBalancesWindow>("结账", 8),
        assets<FixedAssetsWindow>(8),
        assets<OpeningAssetsWindow>(12),
    };
    for (const Window &w : windows) {
        // Names the table in any failure, because all six windows run through the same assertions.
        SCOPED_TRACE(w.table);
        const auto window = w.open();
        QList<QStringList> shown;
        // Records the grid from row 1 onward. It stops at the end of the grid or at the first row
        // whose column 1 is empty, so a trailing blank entry row is not treated as data.
        for (int r = 1; r < w.gridRows(*window) && !w.cell(*window, r, 1).isEmpty(); ++r) {
            QStringList cells;
            for (int c = 1; c <= w.columns; ++c)
                cells << w.cell(*window, r, c);
            shown << cells;
        }
        // All 13 awkward texts must be listed. Rows present before fillBooks ran may add to the
        // count.
        ASSERT_GE(shown.size(), kAwkward.size());
        // Rows stored before the round trip. Saving after the import must leave this count
        // unchanged, which shows the imported rows were recognised as the stored ones.
        const int stored =
            m_db->scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(w.table)))
                .toInt();

        const QString path = m_dir.filePath(QString::fromUtf8(w.table) + QStringLiteral(".xlsx"));
        // The answers are queued before the export runs. The file dialog gets the path, and the
        // message box's yes/no question gets no. The second path is queued for the import's own
        // file dialog.
        m_dialogs.answerNext(path);
        m_messages.answerNext(false);
        tool(*window, "导出")->trigger();
        m_dialogs.answerNext(path);
        tool(*window, "导入")->trigger();

        // After the import the grid holds exactly the recorded rows plus row 0, so the file gained
        // or lost no rows.
        ASSERT_EQ(w.gridRows(*window), shown.size() + 1);
        for (int r = 1; r <= shown.size(); ++r) {
            // Column 0 labels each row with its number and a hash, e.g. row 3 shows "3#".
            EXPECT_EQ(w.cell(*window, r, 0), QString::number(r) + QLatin1Char('#')) << r;
            for (int c = 1; c <= w.columns; ++c)
                EXPECT_EQ(w.cell(*window, r, c), shown.at(r - 1).at(c - 1)) << r << "," << c;
        }
        // 保存 must report 操作完毕. The count check below shows it inserted nothing twice.
        tool(*window, "保存")->trigger();
        EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("操作完毕")))
            << m_messages.lastText().toStdString();
        EXPECT_EQ(
            m_db->scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(w.table)))
                .toInt(),
            stored);
    }
}

// A date typed with a time of day is that date.
TEST_F(ListRoundTripTest, OpeningAssetDatesWithATimeOfDayImportAsTheDate) {
    Sheet sheet;
    // The first row is the opening-asset layout's own headers, so the import takes the second row
    // as data.
    sheet.addRow(AssetStore::headers(AssetStore::Layout::Opening));
    sheet.addRow(
        {"A9", "车", "辆", "1", "2011-6-1 10:30", "5000", "0", "0", "60", "0.05", "1", ""});
    const QString path = m_dir.filePath(QStringLiteral("期初资产.xlsx"));
    // write returns an empty string when the file was written.
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());
    OpeningAssetsWindow window(*m_db, m_session, m_messages, m_dialogs);
    m_dialogs.answerNext(path);
    tool(window, "导入")->trigger();
    // Column 5 is the entry date. The time of day is dropped and the date is shown as typed
    // ("2011-6-1"), while the database stores it zero-padded as "2011-06-01".
    EXPECT_EQ(window.grid()->cellText(1, 5), QStringLiteral("2011-6-1"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select 入账日期 from 资产 where 资产编码='A9'")).toString(),
        QStringLiteral("2011-06-01"));
}

} // namespace
