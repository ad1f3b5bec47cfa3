// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementWindow.h"
#include "data/Database.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTableWidget>
#include <tuple>

namespace {

class StatementWindowTest : public WindowFixture<TestBooks> {};

TEST_F(StatementWindowTest, ComputeDisablesSaveUntilReopenedAndShowsFigures) {
    // With start period 4 and current period 6, the period box lists 4, 5 and 6: three entries,
    // with 6 selected.
    m_session.accountSet.startPeriod = 4;
    m_session.currentPeriod = 6;
    // Income in the statement's month and after it: only the first is the month's figure.
    for (const auto &[date, account, debit, credit] :
         {std::tuple{"2012-06-10", "1002", 1234.5, 0.0},
          std::tuple{"2012-06-10", "5001", 0.0, 1234.5},
          std::tuple{"2012-07-10", "1002", 999.0, 0.0},
          std::tuple{"2012-07-10", "5001", 0.0, 999.0}})
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                           "借方金额, 贷方金额, 附件, 制单编号) "
                           "values (1, ?, '收款', ?, ?, ?, 0, '001')"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    // Each call builds a fresh window; assigning it to window destroys the one before, so every
    // reopen reads the books anew.
    auto open = [&] {
        return std::make_unique<StatementWindow>(StatementKind::IncomeStatement, *m_db, m_session,
                                                 m_messages, m_dialogs);
    };
    auto window = open();
    auto *period = window->findChild<QComboBox *>(QStringLiteral("期间组合框"));
    EXPECT_EQ(period->count(), 3);
    EXPECT_EQ(period->currentText(), QStringLiteral("6"));
    auto *report = window->findChild<QTableWidget *>(QStringLiteral("高级表格2"));
    ASSERT_GT(report->rowCount(), 20);
    // Before computing, cell (0, 3) shows its formula, 5001+5051; after 计算 it shows June's
    // 1,234.50, and July's 999.00 is left out.
    EXPECT_EQ(report->item(0, 3)->text(), QStringLiteral("5001+5051"));

    window->findChild<QAction *>(QStringLiteral("计算"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("计算完毕"));
    EXPECT_EQ(report->item(0, 3)->text(), QStringLiteral("1,234.50"));
    // After computing, 保存 stays disabled until the window is reopened.
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("保存"))->isEnabled());
    EXPECT_GT(window->findChild<QTableWidget *>(QStringLiteral("高级表格1"))->rowCount(), 10);

    window = open();
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("保存"))->isEnabled());
    report = window->findChild<QTableWidget *>(QStringLiteral("高级表格2"));
    report->item(0, 1)->setText(QStringLiteral("营业收入(改)"));
    window->findChild<QAction *>(QStringLiteral("保存"))->trigger();
    // Saving shows two messages: the old layout's deletion first, then the success message.
    EXPECT_EQ(m_messages.shown().at(m_messages.shown().size() - 2).text,
              QStringLiteral("原信息删除成功,请重新查询"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("报表保存成功"));
    // The reopened window reads the stored layout, so it shows the edited caption.
    window = open();
    EXPECT_EQ(window->findChild<QTableWidget *>(QStringLiteral("高级表格2"))->item(0, 1)->text(),
              QStringLiteral("营业收入(改)"));
}

// The cash-flow statement as computed: figures right, captions whole, items named.
TEST_F(StatementWindowTest, CashFlowFiguresStandRightAndCaptionsShowWhole) {
    // These amounts are already cents: 1234567 is 12,345.67 yuan. Only the bank line carries
    // cash-flow item 101.
    for (const auto &[account, item, debit, credit] :
         {std::tuple{"1002", "101", 1234567, 0}, std::tuple{"5001", "", 0, 1234567}})
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                  "借方金额, 贷方金额, 流量编码, 附件, 制单编号) "
                                  "values (1, '2012-01-05', '收款', ?, ?, ?, ?, 0, '001')"),
                   {QString::fromUtf8(account), debit, credit,
                    Database::textOrNull(QString::fromUtf8(item))});
    StatementWindow window(StatementKind::CashFlowStatement, *m_db, m_session, m_messages,
                           m_dialogs);
    window.findChild<QAction *>(QStringLiteral("计算"))->trigger();
    auto *report = window.findChild<QTableWidget *>(QStringLiteral("高级表格2"));
    ASSERT_GT(report->rowCount(), 10);
    int figures = 0;
    for (int r = 0; r < report->rowCount(); ++r) {
        // Columns 3 and 4 hold the figures; empty cells are skipped, so only the shown figures
        // must be right-aligned.
        for (int c : {3, 4}) {
            const QTableWidgetItem *item = report->item(r, c);
            if (!item || item->text().isEmpty())
                continue;
            ++figures;
            EXPECT_TRUE(item->textAlignment() & Qt::AlignRight) << r << "," << c;
        }
        const QString caption = report->item(r, 1)->text();
        // Column 1 must be wide enough to draw every caption in the table's font without eliding
        // it.
        EXPECT_GE(report->columnWidth(1), report->fontMetrics().horizontalAdvance(caption))
            << caption.toStdString();
    }
    EXPECT_GT(figures, 10);
    // The last row's column 4 holds the single cash receipt of 1234567 cents, shown as 12,345.67.
    EXPECT_EQ(report->item(report->rowCount() - 1, 4)->text(), QStringLiteral("12,345.67"));

    auto *working = window.findChild<QTableWidget *>(QStringLiteral("高级表格1"));
    ASSERT_GT(working->rowCount(), 0);
    // Column 2 of the working table must be filled on every row; a failure prints that row's
    // column 1 text.
    for (int r = 0; r < working->rowCount(); ++r)
        EXPECT_FALSE(working->item(r, 2)->text().isEmpty())
            << working->item(r, 1)->text().toStdString();
}

// A statement opened from another window (经营概况) has the size it has from the main menu.
TEST_F(StatementWindowTest, OpensAtOneSizeFromEveryWindow) {
    // The two parents differ in size, so a window sized from its parent would come out differently
    // here.
    QWidget desk;
    desk.resize(1000, 700);
    QDialog overview(&desk);
    overview.resize(1200, 800);
    const StatementWindow fromMenu(StatementKind::IncomeStatement, *m_db, m_session, m_messages,
                                   m_dialogs, &desk);
    const StatementWindow fromOverview(StatementKind::IncomeStatement, *m_db, m_session, m_messages,
                                       m_dialogs, &overview);
    EXPECT_EQ(fromOverview.size(), fromMenu.size());
}

TEST_F(StatementWindowTest, ComputeShowsTheChecksThatFail) {
    // An opening balance entered on one side only: the two totals cannot agree.
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) values "
                              "(0,?,?,?)"),
               {QStringLiteral("1002"), centsOf(1130), 0});
    StatementWindow window(StatementKind::CashFlowStatement, *m_db, m_session, m_messages,
                           m_dialogs);
    auto *notes = window.findChild<QLabel *>(QStringLiteral("提示标签"));
    window.findChild<QAction *>(QStringLiteral("计算"))->trigger();
    // isHidden, not isVisible: the window is never shown, so isVisible would be false for the
    // label in any case.
    EXPECT_FALSE(notes->isHidden());
    EXPECT_TRUE(notes->text().startsWith(QStringLiteral(
        "报表勾稽不符: 资产总计(期末数) 1,130.00 ≠ 负债和所有者权益总计(期末数) 0.00")))
        << notes->text();
}

} // namespace
