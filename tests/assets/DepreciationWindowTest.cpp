// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/DepreciationWindow.h"
#include "assets/AssetFixture.h"
#include "assets/DepreciationDetailWindow.h"
#include "exchange/XlsxReader.h"
#include "support/WindowFixture.h"
#include "ui/AmountDelegate.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

// Windows get the fixture's database and session plus its message and dialog doubles. answerNext
// queues the next answer they give, and lastText reads the last message shown.
class DepreciationWindowTest : public WindowFixture<AssetFixture> {
protected:
    std::unique_ptr<DepreciationWindow> open() {
        return std::make_unique<DepreciationWindow>(*m_db, m_session, m_messages, m_dialogs);
    }
    // Looks up a toolbar action by caption in the toolbar found by object name, and returns
    // nullptr when no caption matches.
    static QAction *tool(QWidget &window, const char *caption) {
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("工具条1"))->actions()) {
            if (action->text() == QString::fromUtf8(caption))
                return action;
        }
        return nullptr;
    }
    // A straight-line asset with no rate or accumulated depreciation, entered 2011-01-01 so that
    // every 2012 period depreciates. Its name is the shared prefix plus the code, which later
    // expected summaries and labels rely on.
    void addStraightLine(const QString &code, double cost, double total, double used) {
        addAsset({code, QStringLiteral("设备") + code, 1, total, 0, cost, 0, used,
                  QStringLiteral("2011-01-01")});
    }
};

// cellText counts the header as grid row 0, while table()->item rows start at the first asset, so
// item(1, …) is A2 and item(2, …) the totals row. The columns used are 6 cost, 8 total, 11 used
// before the period, 12 the month's amount, 13 remark and 14 remaining.
TEST_F(DepreciationWindowTest, ColoursAndTheTotalsRow) {
    addStraightLine(QStringLiteral("A1"), 1200, 12, 0);
    addStraightLine(QStringLiteral("A2"), 600, 6, 6); // life used up before the start
    auto window = open();
    QTableWidget *t = window->table();
    // One header row, two asset rows and the totals row.
    ASSERT_EQ(window->gridRowCount(), 1 + 2 + 1);
    EXPECT_EQ(window->cellText(2, 13), QStringLiteral("已提足折旧 "));
    // A2's life is used up, so its total and used cells take kFullColour, while A1's read-only
    // cells take kReadColour.
    EXPECT_EQ(t->item(1, 8)->background().color(), DepreciationWindow::kFullColour);
    EXPECT_EQ(t->item(1, 11)->background().color(), DepreciationWindow::kFullColour);
    EXPECT_EQ(t->item(0, 8)->background().color(), DepreciationWindow::kReadColour);
    EXPECT_EQ(t->item(0, 1)->background().color(), DepreciationWindow::kReadColour);
    EXPECT_EQ(t->item(0, 14)->background().color(), DepreciationWindow::kReadColour);
    EXPECT_EQ(window->cellText(3, 1), QStringLiteral("合计"));
    // The totals row sums cost: 1200 + 600, shown grouped with two decimals.
    EXPECT_EQ(window->cellText(3, 6), QStringLiteral("1,800.00"));
    EXPECT_EQ(t->item(2, 14)->background().color(), DepreciationWindow::kTotalsColour);
    EXPECT_EQ(window->cellText(0, 11), QStringLiteral("上期累计月份/工作量"));

    tool(*window, "计算")->trigger();
    // A1 gets 1200 / 12 = 100 a month, leaving 1100. The totals row stays and sums the amount.
    EXPECT_EQ(window->cellText(1, 12), QStringLiteral("100.00"));
    EXPECT_EQ(window->cellText(1, 14), QStringLiteral("1,100.00"));
    EXPECT_EQ(window->cellText(2, 12), QString()); // used up: left as it was
    EXPECT_EQ(window->gridRowCount(), 4);
    EXPECT_EQ(window->cellText(3, 12), QStringLiteral("100.00"));

    // A typed amount moves the remaining depreciation of its row at once.
    t->item(0, 12)->setText(QStringLiteral("150"));
    EXPECT_EQ(window->cellText(1, 14), QStringLiteral("1,050.00"));
    EXPECT_EQ(window->cellText(1, 12), QStringLiteral("150.00")); // in the column's form
}

// A quantity typed with a misplaced comma is refused at once, not counted as 0 unnoticed.
TEST_F(DepreciationWindowTest, QuantityWithMisplacedCommaIsRefused) {
    addStraightLine(QStringLiteral("Q1"), 1200, 12, 0);
    auto window = open();
    QTableWidget *t = window->table();
    // The comma is not a valid grouping here. The window names the 1-based data row and the column
    // title, and clears the cell.
    t->item(0, 8)->setText(QStringLiteral("1,20"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("第1行的总月份/工作量“1,20”不是数值"));
    EXPECT_EQ(t->item(0, 8)->text(), QString());
    // A correctly grouped number is accepted and kept as typed.
    t->item(0, 8)->setText(QStringLiteral("1,200"));
    EXPECT_EQ(t->item(0, 8)->text(), QStringLiteral("1,200"));
}

// The amounts stand at the right so their decimal points line up, the remaining depreciation
// too, and the longest title shows whole.
TEST_F(DepreciationWindowTest, AmountsStandAtTheRightAndTitlesShowWhole) {
    // With no depreciation yet, remaining equals cost, which gives the widest grouped figure.
    addStraightLine(QStringLiteral("W1"), 1234567.5, 120, 0);
    auto window = open();
    QTableWidget *t = window->table();
    EXPECT_EQ(window->cellText(1, 14), QStringLiteral("1,234,567.50"));
    // Columns 6, 7, 12 and 14 are each drawn by AmountDelegate.
    for (int column : {6, 7, 12, 14})
        EXPECT_NE(qobject_cast<AmountDelegate *>(t->itemDelegateForColumn(column)), nullptr)
            << column;
    const QFontMetrics metrics(t->horizontalHeader()->font());
    // Column 11 carries the longest title, and its width must exceed that title's width in the
    // header font.
    EXPECT_GT(t->columnWidth(11), metrics.horizontalAdvance(window->cellText(0, 11)));
}

TEST_F(DepreciationWindowTest, OnlyTheCurrentPeriodIsEditedAndSaved) {
    addStraightLine(QStringLiteral("B1"), 1000, 10, 0);
    // With period 2 current, the list offers periods 1 and 2 and starts on 2.
    openPeriod(2);
    auto window = open();
    auto *periods = window->findChild<QComboBox *>(QStringLiteral("折旧组合框"));
    ASSERT_EQ(periods->count(), 2);
    EXPECT_EQ(periods->currentText(), QStringLiteral("2"));
    // In the current period the amount column is editable and the asset code column is not.
    EXPECT_TRUE(window->table()->item(0, 12)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(window->table()->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));

    tool(*window, "计算")->trigger();
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));
    // 1000 / 10 = 100 is stored as 10000 hundredths for period 2.
    EXPECT_EQ(count(QStringLiteral("折旧"), QStringLiteral("折旧期间=2 and 月折旧=10000")), 1);

    periods->setCurrentText(QStringLiteral("1"));
    // Changing the list alone reloads nothing. The search button loads period 1, whose cells are
    // then read-only.
    window->findChild<QPushButton *>(QStringLiteral("折旧搜索按钮"))->click();
    EXPECT_FALSE(window->table()->item(0, 12)->flags().testFlag(Qt::ItemIsEditable));
    tool(*window, "计算")->trigger();
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("不能保存非本期折旧"));
    EXPECT_EQ(count(QStringLiteral("折旧")), 1);

    // The period shown is the one saved, whatever the list now says.
    periods->setCurrentText(QStringLiteral("2"));
    tool(*window, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("不能保存非本期折旧"));
}

TEST_F(DepreciationWindowTest, VoucherIsPrefilledWithNineStoredAssets) {
    // C1 to C8 get a stored period 1 amount of 100 × i. C9 has none, though compute gives it 900.
    for (int i = 1; i <= 9; ++i) {
        const QString code = QStringLiteral("C%1").arg(i);
        addStraightLine(code, 1000 * i, 10, 0);
        if (i != 9)
            addDepreciation(code, 1, 100 * i);
    }
    auto window = open();
    tool(*window, "计算")->trigger(); // not saved: the voucher takes the stored amounts
    QStringList summaries;
    QStringList credits;
    QStringList accounts;
    int rows = 0;
    // The voucher window runs modally inside the toolbar action, so this timer fires within its
    // event loop. It reads the prefilled rows and rejects the window so that trigger returns.
    QTimer::singleShot(0, [&] {
        auto *voucher = qobject_cast<VoucherWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(voucher, nullptr);
        QAbstractItemModel *model =
            voucher->findChild<QTableView *>(QStringLiteral("高级表格1"))->model();
        rows = model->rowCount();
        for (int row = 0; row < rows; ++row) {
            summaries << model->index(row, 1).data().toString();
            accounts << model->index(row, 2).data().toString();
            credits << model->index(row, 4).data().toString();
        }
        voucher->reject();
    });
    tool(*window, "凭证")->trigger();
    // There is one row per asset. C9's row has a summary but no credit, since nothing is stored
    // for it.
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(summaries.first(), QStringLiteral("计提折旧-设备C1"));
    EXPECT_EQ(accounts.first(), QStringLiteral("累计折旧"));
    EXPECT_EQ(credits.first(), QStringLiteral("100"));
    EXPECT_EQ(credits.at(7), QStringLiteral("800"));
    EXPECT_EQ(credits.at(8), QString());
    EXPECT_EQ(summaries.at(8), QStringLiteral("计提折旧-设备C9"));

    // Back from the voucher the grid has no totals row; computing brings it back.
    EXPECT_FALSE(window->hasTotals());
    // A header plus nine asset rows.
    EXPECT_EQ(window->gridRowCount(), 10);
    tool(*window, "计算")->trigger();
    EXPECT_EQ(window->gridRowCount(), 11);
    tool(*window, "保存")->trigger();
    // Eight stored rows are updated and C9's computed 900 is added, giving nine.
    EXPECT_EQ(count(QStringLiteral("折旧")), 9);
}

TEST_F(DepreciationWindowTest, DoubleClickShowsTheDetailInPeriodOrder) {
    addStraightLine(QStringLiteral("D1"), 1000, 10, 0);
    // The amounts are stored out of order, with a remark only on period 3; the detail must list
    // them by period.
    addDepreciation(QStringLiteral("D1"), 3, 30, QStringLiteral("三月"));
    addDepreciation(QStringLiteral("D1"), 1, 10);
    addDepreciation(QStringLiteral("D1"), 2, 20.5);
    openPeriod(3);
    auto window = open();
    QStringList periods;
    QString asset;
    QTimer::singleShot(0, [&] {
        auto *detail = qobject_cast<DepreciationDetailWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(detail, nullptr);
        asset = detail->findChild<QLabel *>(QStringLiteral("透明标签1"))->text();
        // Row 0 is the header; each later row is read as period, amount and remark.
        for (int row = 1; row < detail->gridRowCount(); ++row)
            periods << detail->cellText(row, 0) + QLatin1Char('/') + detail->cellText(row, 1) +
                           QLatin1Char('/') + detail->cellText(row, 2);
        detail->reject();
    });
    // Emitting the signal directly opens the detail as a double-click on the first asset's row
    // would.
    emit window->table()->cellDoubleClicked(0, 2);
    EXPECT_EQ(asset, QStringLiteral("D1设备D1"));
    // The label joins code and name. Amounts show two decimals, and a missing remark stays empty.
    EXPECT_EQ(periods, (QStringList{"1/10.00/", "2/20.50/", "3/30.00/三月"}));
}

TEST_F(DepreciationWindowTest, ExportsEndWithTheTotalsAndTheDetailHasTwoColumns) {
    addStraightLine(QStringLiteral("E1"), 1000, 10, 0);
    addDepreciation(QStringLiteral("E1"), 1, 100, QStringLiteral("一月"));
    auto window = open();
    // The save dialog returns this path, and the question whether to open the file is answered no.
    const QString path = m_dir.filePath(QStringLiteral("折旧表.xlsx"));
    m_dialogs.answerNext(path);
    m_messages.answerNext(false); // do not open the file
    tool(*window, "导出")->trigger();
    SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->title, QStringLiteral("折旧表"));
    // The sheet holds the header, E1 and the totals row. Exported columns sit one to the left of
    // the grid's, so the amount is column 11 and remaining is 13. Numbers are written without
    // grouping or trailing zeros: 1000 − 100 = 900.
    ASSERT_EQ(read.sheet->rowCount(), 3);
    EXPECT_EQ(read.sheet->rows.at(0).first(), QStringLiteral("资产编码"));
    EXPECT_EQ(read.sheet->cell(1, 11), QStringLiteral("100"));
    EXPECT_EQ(read.sheet->cell(2, 0), QStringLiteral("合计"));
    EXPECT_EQ(read.sheet->cell(2, 13), QStringLiteral("900"));

    // The detail window is built directly from an asset code and name, and its export holds only
    // amount and remark.
    DepreciationDetailWindow detail(*m_db, m_messages, m_dialogs, QStringLiteral("E1"),
                                    QStringLiteral("设备E1"));
    const QString detailPath = m_dir.filePath(QStringLiteral("明细.xlsx"));
    m_dialogs.answerNext(detailPath);
    m_messages.answerNext(false);
    tool(detail, "导出")->trigger();
    read = XlsxReader().readFile(detailPath);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->rows, (QList<QStringList>{{"月折旧", "备注"}, {"100", "一月"}}));
}

} // namespace
