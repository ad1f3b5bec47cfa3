// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Formatting.h"
#include "data/Schema.h"
#include "exchange/XlsxReader.h"
#include "login/AccountSetIndex.h"
#include "mainwindow/MainWindow.h"
#include "masterdata/MasterDataWidget.h"
#include "masterdata/OpeningBalancesWindow.h"
#include "periodend/NewYearDialog.h"
#include "periodend/YearEndBooks.h"
#include "periodend/YearEndChecks.h"
#include "periodend/YearEndExportWindow.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

class YearEndExportTest : public WindowFixture<YearEndBooks> {
protected:
    static QAction *tool(QWidget &window, const char *caption) {
        // Scans only the actions of the toolbar named 工具条1 and matches their visible text exactly,
        // returning null when no action has that caption.
        for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("工具条1"))->actions())
            if (action->text() == QString::fromUtf8(caption))
                return action;
        return nullptr;
    }
};

// Amounts carry separators and two decimals; a large one widens its column to show whole.
TEST_F(YearEndExportTest, LargeAmountsShowWhole) {
    // An equal debit and credit of over a hundred billion on two accounts, so each becomes its own
    // totals row and the widest possible formatted amount has to fit.
    total(0, "1002", nullptr, nullptr, nullptr, 123456789012.34, 0);
    total(0, "3001", nullptr, nullptr, nullptr, 0, 123456789012.34);
    YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
    // The title row, then one row per account group.
    ASSERT_EQ(window.gridRowCount(), 1 + 2);
    // Row 1 is 1002 with its debit in column 5 (借方合计). Row 2 is 3001 with its credit in column 6
    // (贷方合计). Both show the full amount with group separators and two decimals.
    EXPECT_EQ(window.cellText(1, 5), QStringLiteral("123,456,789,012.34"));
    EXPECT_EQ(window.cellText(2, 6), QStringLiteral("123,456,789,012.34"));
    const auto *table = window.findChild<QTableWidget *>(QStringLiteral("高级表格1"));
    const QFontMetrics metrics(table->font());
    // Each amount column must be wider than the rendered text in the table's own font, so the
    // value shows whole and is not elided.
    for (int column : {5, 6})
        EXPECT_GT(table->columnWidth(column),
                  metrics.horizontalAdvance(QStringLiteral("123,456,789,012.34")))
            << column;
}

TEST_F(YearEndExportTest, WindowShowsTheTotalsAndExportsTheStatedColumns) {
    yearOfBooks();
    YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
    EXPECT_EQ(window.objectName(), QStringLiteral("年末数据导出"));
    EXPECT_EQ(tool(window, "导出")->toolTip(), QStringLiteral("导出excel"));
    QStringList titles;
    for (int column = 0; column <= 8; ++column)
        titles << window.cellText(0, column);
    EXPECT_EQ(titles, (QStringList{"", "科目编码", "主项目编码", "次项目编码", "资产编码",
                                   "借方合计", "贷方合计", "入库合计", "出库合计"}));
    // yearOfBooks yields seven totals groups, the same seven that YearEndTotalsTest lists, below
    // the title row.
    ASSERT_EQ(window.gridRowCount(), 1 + 7);
    QStringList third;
    for (int column = 0; column <= 8; ++column)
        third << window.cellText(3, column);
    // The third group is 1122/P1/S1. It holds only December's credit of 8, so its debit shows 0.00
    // and its stock columns stay plain integers with no decimals.
    EXPECT_EQ(third, (QStringList{"", "1122", "P1", "S1", "", "0.00", "8.00", "0", "0"}));

    const QString path = m_dir.filePath(QStringLiteral("年末.xlsx"));
    // Queued answers: the file dialog returns this path and the next message prompt gets false, so
    // the export runs without a real user.
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    tool(window, "导出")->trigger();
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    // Eight rows: the title row plus the seven groups. The grid's empty leading column 0 is not
    // exported.
    ASSERT_EQ(read.sheet->rowCount(), 8);
    // The totals (columns 5–8) are number cells: they read back as plain numbers.
    const auto asRead = [&](int r, int column) {
        const QString shown = window.cellText(r, column);
        // From row 1 on, columns 5–8 show formatted text such as 5,100.00. Parsing it and
        // rendering it plainly gives what a numeric cell reads back as. Title cells and codes are
        // compared as shown.
        return r > 0 && column >= 5 ? formatting::plainNumber(*formatting::parseNumber(shown))
                                    : shown;
    };
    for (int r = 0; r < 8; ++r) {
        // Window column c lands in sheet column c-1, because the grid's unlabeled column 0 is
        // dropped.
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(read.sheet->cell(r, column - 1), asRead(r, column)) << r;
        // Nothing is written past the eighth column.
        EXPECT_EQ(read.sheet->cell(r, 8), QString());
    }
    // Exporting only reads the books, so December's voucher rows are still there afterwards.
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 凭证 where 入账日期='2012-12-03'")))
        << "read-only";

    // Nothing to show: the title row alone.
    m_db->exec(QStringLiteral("delete from 结账"));
    m_db->exec(QStringLiteral("delete from 凭证"));
    YearEndExportWindow empty(*m_db, m_session, m_messages, m_dialogs);
    // With both tables empty, no totals remain and only the title row is left.
    EXPECT_EQ(empty.gridRowCount(), 1);
    m_dialogs.answerNext(path);
    m_messages.answerNext(false);
    tool(empty, "导出")->trigger();
    const SheetReadResult titleOnly = XlsxReader().readFile(path);
    ASSERT_TRUE(titleOnly.sheet);
    EXPECT_EQ(titleOnly.sheet->rowCount(), 1);
    // Sheet column 3 is window column 4, 资产编码, so the shifted column layout holds for an empty
    // export too.
    EXPECT_EQ(titleOnly.sheet->cell(0, 3), QStringLiteral("资产编码"));
}

// Exported here and imported into a new account set's 期初, the year's totals become its
// opening balances.
TEST_F(YearEndExportTest, RoundTripIntoANewAccountSetsOpeningBalances) {
    yearOfBooks();
    const QString path = m_dir.filePath(QStringLiteral("2012年末.xlsx"));
    {
        YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
        m_dialogs.answerNext(path);
        m_messages.answerNext(false);
        // The window is destroyed at the end of this block, once the file has been written.
        tool(window, "导出")->trigger();
    }
    // The totals are computed straight from the 2012 books, to compare with what the new set ends
    // up holding.
    const QStringList expected = totals();

    std::unique_ptr<Database> next = schema::openAccountSet(
        createAccountSet(QStringLiteral("2013账套"), QStringLiteral("y2013"), 2013));
    // Openings go only on codes the new books hold: their projects and asset come first.
    next->exec(
        QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '一'), ('S1', '二')"));
    next->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A1', '设备')"));
    // The opening balances window reads the exported sheet back through the same file-dialog
    // answer.
    OpeningBalancesWindow opening(*next, m_session.user, m_messages, m_dialogs);
    m_dialogs.answerNext(path);
    tool(opening, "导入")->trigger();
    // One grid row per exported totals row, plus the title row.
    ASSERT_EQ(opening.grid()->gridRowCount(), 1 + expected.size());
    // Grid row 3 is the third group, 1122|P1|S1. The opening grid puts the asset in column 2 and
    // the two projects in columns 3 and 4.
    EXPECT_EQ(opening.grid()->cellText(3, 2), QString()); // no asset: 1122 P1 S1
    EXPECT_EQ(opening.grid()->cellText(3, 3), QStringLiteral("P1"));
    EXPECT_EQ(opening.grid()->cellText(3, 4), QStringLiteral("S1"));
    tool(opening, "保存")->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("操作完毕"));

    QStringList carried;
    for (const YearEndTotals::Row &row : YearEndTotals(*next, 2013).rows())
        carried << YearEndTotals::cells(row).join(QLatin1Char('|'));
    // The 2013 set holds only period-0 openings and no closed periods or vouchers, so its year-end
    // totals must reproduce the 2012 lines one for one.
    EXPECT_EQ(carried, expected);
    EXPECT_EQ(next->scalar(QStringLiteral("select count(*) from 结账 where 结账期间<>0")).toInt(),
              0);
    // The 1601/A1 group is the 5000 opening plus December's 100 voucher, which is 5,100.00, stored
    // as 510000 cents.
    EXPECT_TRUE(next->exists(QStringLiteral(
        "select 1 from 结账 where 结账期间=0 and 科目编码='1601' and 资产编码='A1' and "
        "主项目编码 is null and 次项目编码 is null and 借方合计=510000")));
}

// The main window opens both windows.
TEST_F(YearEndExportTest, MainWindowOpensTheYearEndExportAndTheOpeningBalances) {
    yearOfBooks();
    MainWindow main(m_session, *m_db, *m_index, m_messages);
    QStringList opened;
    // Closes the window the next click opens (modal, a child of the main window) once shown.
    const auto closeNextModal = [&] {
        // The timer is parented to the main window. It is started before the click, because a
        // modal dialog's click does not return until that dialog closes.
        auto *timer = new QTimer(&main);
        QObject::connect(timer, &QTimer::timeout, &main, [&main, &opened, timer] {
            for (QDialog *dialog : main.findChildren<QDialog *>()) {
                // Only the first visible dialog is recorded and closed. The timer then stops and
                // deletes itself, so the next closeNextModal call starts fresh.
                if (dialog->isVisible()) {
                    opened << dialog->objectName();
                    dialog->close();
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
            }
        });
        timer->start(10);
    };
    auto *button = main.findChild<QPushButton *>(QStringLiteral("年末数据导出按钮"));
    ASSERT_TRUE(button->isEnabled());
    closeNextModal();
    button->click();
    auto *item = main.findChild<QAction *>(QStringLiteral("期初"));
    ASSERT_TRUE(item->isEnabled());
    closeNextModal();
    item->trigger();
    // The names are recorded in the order the two modal windows opened.
    EXPECT_EQ(opened, (QStringList{"年末数据导出", "期初"}));
}

} // namespace

namespace {

// The export still goes out, but the window says why its figures cannot open the next year, and
// 结转下年 refuses with the same reasons, making nothing.
TEST_F(YearEndExportTest, WhatStopsTheNextYearIsShownAndRefused) {
    yearOfBooks(); // December is neither posted nor audited
    YearEndExportWindow window(*m_db, m_session, m_messages, m_dialogs);
    window.offerNextYear(*m_directory, *m_index);
    const auto *warning = window.findChild<QLabel *>(QStringLiteral("年末提示"));
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isHidden());
    // Every voucher line from line() is written as 凭证编号 1, so December's six lines count as a
    // single voucher.
    EXPECT_TRUE(warning->text().contains(QStringLiteral("12 月有 1 张凭证尚未记账或审核")));

    NewYearDialog dialog(*m_db, m_session, *m_directory, *m_index, m_messages);
    // The proposed database name for the next year ends in 2013.
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("数据库名称编辑框"))->text(),
              QStringLiteral("test2013"));
    // The label repeats the year-end check problems under a heading, the same reasons the export
    // window shows.
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("问题标签"))->text(),
              QStringLiteral("本年尚不能结转下年:\n") +
                  YearEndChecks(*m_db, m_session).problems().join(QLatin1Char('\n')));
    dialog.findChild<QPushButton *>(QStringLiteral("生成按钮"))->click();
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("本年尚不能结转下年")));
    // The refusal keeps the dialog from being accepted, and the index still lists one account set,
    // so nothing was created.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(AccountSetIndex(*m_index).list().size(), 1u);
    // The 结转下年 tool is still offered even while the year cannot be carried forward.
    EXPECT_NE(tool(window, "结转下年"), nullptr);
}

} // namespace
