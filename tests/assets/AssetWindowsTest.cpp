// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetFixture.h"
#include "assets/AssetGridWidget.h"
#include "assets/DepreciationWindow.h"
#include "assets/FixedAssetsWindow.h"
#include "assets/OpeningAssetsWindow.h"
#include "assets/WorkloadWindow.h"
#include "data/Database.h"
#include "mainwindow/MainWindow.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class AssetWindowsTest : public WindowFixture<AssetFixture> {
protected:
    // Looks up the action by its caption on the toolbar named 工具条1 and returns nullptr when no
    // caption matches.
    static QAction *tool(QWidget &window, const char *caption) {
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("工具条1"))->actions()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        return nullptr;
    }
    // Types a row of texts into the grid from column 1 on, as the operator would.
    static void typeRow(QTableWidget *table, int row, const QStringList &cells) {
        // Writing starts at column 1 because column 0 holds the row marker.
        for (int i = 0; i < cells.size(); ++i)
            table->item(row, i + 1)->setText(cells.at(i));
    }
    QString cardValue(const QString &code, const QString &column) {
        return m_db
            ->scalar(QStringLiteral("select %1 from 资产 where 资产编码=?").arg(column), {code})
            .toString();
    }
};

// A1 uses method 1 and A2 uses method 2, so only A2's method cell has the workload colour.
// cellText counts the header as row 0: cellText(2, 7) is table row 1, which holds A2's method "2".
TEST_F(AssetWindowsTest, AssetListColoursWorkloadAssetsAndKeepsMethodsToOneOrTwo) {
    addAsset({QStringLiteral("A1"), QStringLiteral("车床"), 1, 60, 0.05, 0, 0, 0, {}});
    addAsset({QStringLiteral("A2"), QStringLiteral("货车"), 2, 9000, 0.05, 0, 0, 0, {}});
    FixedAssetsWindow window(*m_db, m_session, m_messages, m_dialogs);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("固定资产"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("透明标签4"))->text(),
              QStringLiteral("折旧码：1直线法2工作量法"));
    QTableWidget *t = window.grid()->table();
    EXPECT_EQ(window.grid()->cellText(0, 5), QStringLiteral("总月份/工作量"));
    EXPECT_EQ(window.grid()->cellText(2, 7), QStringLiteral("2"));
    EXPECT_EQ(t->item(1, 7)->background().color(), AssetGridWidget::kWorkloadColour);
    EXPECT_NE(t->item(0, 7)->background().color(), AssetGridWidget::kWorkloadColour);

    // Typing 3 into A1's method and leaving the cell clears the method. The row gets the marker
    // "#", and the blank method then makes the save fail as incomplete.
    t->setCurrentCell(0, 2);
    t->item(0, 7)->setText(QStringLiteral("3"));
    t->setCurrentCell(0, 3);
    EXPECT_EQ(window.grid()->cellText(1, 7), QString());
    EXPECT_EQ(window.grid()->cellText(1, 0), QStringLiteral("#"));

    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("未添全保存失败,没有数值需填0"));

    t->item(0, 7)->setText(QStringLiteral("2"));
    t->setCurrentCell(1, 1);
    QTest::keyClick(t, Qt::Key_Down); // the blank rows went with the save: Down adds one
    ASSERT_EQ(t->rowCount(), 3);
    // The rate "一成" is refused, and the message numbers rows from 1, so table row 2 is reported as
    // 第3行.
    typeRow(t, 2, {"A3", "新机", "台", "1", "100", "一成", "1", ""});
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("第3行的残值率“一成”不是数值,保存失败"));
    t->item(2, 6)->setText(QStringLiteral("0.1"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_EQ(cardValue(QStringLiteral("A1"), QStringLiteral("折旧码")), QStringLiteral("2"));
    EXPECT_EQ(cardValue(QStringLiteral("A3"), QStringLiteral("残值率")), QStringLiteral("0.1"));
    tool(window, "保存")->trigger(); // the new row is still marked new
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("此资产编码重复，保存失败"));

    // Buying A2 makes it used, so deleting it is refused. Deleting A1 succeeds, which leaves A2
    // and A3.
    buy(QStringLiteral("A2"), QStringLiteral("5"), QDate(2012, 1, 3), 1);
    t->clearSelection();
    t->setCurrentCell(1, 1);
    tool(window, "删除")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("此资产已使用，删除失败"));
    t->setCurrentCell(0, 1);
    tool(window, "删除")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕,请重新查询"));
    EXPECT_EQ(count(QStringLiteral("资产")), 2);
}

// With start period 3, K0 is an opening asset and L0, having no entry date, is not listed. The
// loaded K0's date cell cannot be edited, but the blank row's date cell can. After the "明天" row is
// refused, 资产 still holds only K0 and L0.
TEST_F(AssetWindowsTest, OpeningAssetsRefuseLateDatesAndTextsThatAreNotDates) {
    m_session.accountSet.startPeriod = 3;
    addAsset({QStringLiteral("K0"), QStringLiteral("旧设备"), 1, 60, 0, 500, 0, 0,
              QStringLiteral("2011-06-30")});
    addAsset({QStringLiteral("L0"), QStringLiteral("列表里的"), 1, 60, 0, 0, 0, 0, {}});
    OpeningAssetsWindow window(*m_db, m_session, m_messages, m_dialogs);
    AssetGridWidget *grid = window.grid();
    QTableWidget *t = grid->table();
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("K0"));
    EXPECT_EQ(grid->cellText(2, 1), QString()); // the list's asset is no opening asset
    EXPECT_EQ(grid->cellText(1, 5), QStringLiteral("2011-06-30"));
    EXPECT_FALSE(t->item(0, 5)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(t->item(1, 5)->flags().testFlag(Qt::ItemIsEditable));

    typeRow(t, 1, {"K1", "新", "台", "1", "明天", "100", "", "", "", "", "1", ""});
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("warning"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("第2行的入账日期“明天”不是日期,保存失败"));
    EXPECT_EQ(count(QStringLiteral("资产")), 2);

    // 2012-03-01 is refused because it is not before period 3, while 2012-02-28 is accepted.
    t->item(1, 5)->setText(QStringLiteral("2012-03-01"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("日期只能小于启用期间"));
    t->item(1, 5)->setText(QStringLiteral("2012-02-28"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_EQ(cardValue(QStringLiteral("K1"), QStringLiteral("入账日期")),
              QStringLiteral("2012-02-28"));

    // The search "旧" finds K0 through its name 旧设备, and K1 (named 新) is not listed.
    window.findChild<QLineEdit *>(QStringLiteral("期初资产编辑框"))->setText(QStringLiteral("旧"));
    window.findChild<QPushButton *>(QStringLiteral("期初资产搜索"))->click();
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("K0"));
    EXPECT_EQ(grid->cellText(2, 1), QString());
}

// W2 has used all 1000 of its 1000, and only W1 and W3 are listed for period 2. Only column 8, the
// month's workload, can be edited. 1200 exceeds W1's 1000 and is refused with the
// negative-workload message, while 300 is stored for period 2.
TEST_F(AssetWindowsTest, WorkloadWindowTakesOnlyTheMonthsWorkload) {
    addAsset({QStringLiteral("W1"), QStringLiteral("挖掘机"), 2, 1000, 0, 0, 0, 0,
              QStringLiteral("2011-01-01")});
    addAsset({QStringLiteral("W2"), QStringLiteral("用完的"), 2, 1000, 0, 0, 0, 1000,
              QStringLiteral("2011-01-01")});
    addAsset({QStringLiteral("W3"), QStringLiteral("二月买的"), 2, 1000, 0, 0, 0, 0, {}});
    buy(QStringLiteral("W3"), QStringLiteral("10"), QDate(2012, 2, 1), 1);
    openPeriod(2);
    WorkloadWindow window(*m_db, m_session, m_messages, m_dialogs);
    ASSERT_EQ(window.gridRowCount(), 2);
    EXPECT_EQ(window.cellText(1, 1), QStringLiteral("W1"));
    EXPECT_EQ(window.cellText(1, 9), QStringLiteral("1000"));
    QTableWidget *t = window.table();
    for (int column = 0; column < t->columnCount(); ++column)
        EXPECT_EQ(t->item(0, column)->flags().testFlag(Qt::ItemIsEditable), column == 8);
    EXPECT_EQ(t->item(0, 9)->background().color(), WorkloadWindow::kReadColour);

    t->item(0, 8)->setText(QStringLiteral("1200"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("工作量不能出现负值"));
    t->item(0, 8)->setText(QStringLiteral("300"));
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    EXPECT_EQ(count(QStringLiteral("工作量"), QStringLiteral("折旧期间=2 and 月工作量=300")), 1);

    // Switching to period 1 lists 3 rows, but a save there is refused because only the current
    // period's workload may be saved.
    window.findChild<QComboBox *>(QStringLiteral("工作量组合框"))->setCurrentText("1");
    window.findChild<QPushButton *>(QStringLiteral("工作量搜索按钮"))->click();
    EXPECT_EQ(window.gridRowCount(), 3); // W3 is listed before its purchase month
    tool(window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("不能保存非本期工作量"));
}

// Each trigger opens a modal window and blocks in its event loop. The zero-delay timer, armed
// again for every item because singleShot fires once, runs inside that loop, records the modal
// window's objectName and closes it. If no modal window appears, opened stays empty and the check
// fails.
TEST_F(AssetWindowsTest, MainMenuOpensTheAssetWindows) {
    MainWindow main(m_session, *m_db, *m_index, m_messages);
    const struct {
        const char *item;
        const char *window;
    } items[] = {{"资产", "固定资产"},
                 {"期初资产", "期初固定资产"},
                 {"工作量", "工作量"},
                 {"折旧表", "折旧表"}};
    for (const auto &item : items) {
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        auto *action = main.findChild<QAction *>(QString::fromUtf8(item.item));
        ASSERT_TRUE(action->isEnabled()) << item.item;
        action->trigger();
        EXPECT_EQ(opened, QString::fromUtf8(item.window)) << item.item;
    }
}

} // namespace
