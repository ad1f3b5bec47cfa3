// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"
#include "periodend/BatchMarkingTest.h"
#include "periodend/PeriodClosingTest.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>

// Batch marking and closing through the main window's menus.
namespace {

class BatchMarkingMenuTest : public WindowFixture<BatchMarkingTest> {};

TEST_F(BatchMarkingMenuTest, MenuItemReportsAndUsesTheProgressBar) {
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    openPeriod(3); // the books have no closing; pretend March is open
    window.findChild<QAction *>(QStringLiteral("批量记账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("批量记账成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_EQ(marks(), QStringLiteral("001/- 7/- 7/8 -/- 7/-"));
    EXPECT_FALSE(window.progressBar()->isVisibleTo(&window));
}

class PeriodClosingMenuTest : public WindowFixture<PeriodClosingTest> {};

TEST_F(PeriodClosingMenuTest, MenuClosesAdvancesAndCancelComesBack) {
    // Start period 5: closing writes period 5, the main window moves to 6 and back.
    const QString path =
        createAccountSet(QStringLiteral("五月账套"), QStringLiteral("may"), 2012, 5);
    m_db = std::make_unique<Database>(path, Database::OpenMode::Existing);
    m_session.accountSet.name = QStringLiteral("五月账套");
    m_session.accountSet.startPeriod = 5;
    line("2012-05-20", "1002", 10, 0);
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    auto period = [&] {
        return window.findChild<QLabel *>(QStringLiteral("期间透明标签"))->text();
    };
    EXPECT_EQ(period(), QStringLiteral("5"));
    window.findChild<QAction *>(QStringLiteral("结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("结账完毕"));
    EXPECT_EQ(period(), QStringLiteral("6"));
    EXPECT_EQ(totals(5).size(), 1);

    // June has no vouchers: it closes all the same, and its row counts for nothing.
    window.findChild<QAction *>(QStringLiteral("结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("结账完毕"));
    EXPECT_EQ(period(), QStringLiteral("7"));
    EXPECT_EQ(totals(6), QStringList{"|-|-|-|0|0|0"});

    window.findChild<QAction *>(QStringLiteral("取消结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("取消结账成功"));
    EXPECT_EQ(period(), QStringLiteral("6"));
    EXPECT_TRUE(totals(6).isEmpty());
    window.findChild<QAction *>(QStringLiteral("取消结账"))->trigger();
    EXPECT_EQ(period(), QStringLiteral("5"));
    EXPECT_TRUE(totals(5).isEmpty());
}

// Another program closes the month while this one is open: the period shown follows it, and
// this program's own closing of the stale month is refused.
TEST_F(PeriodClosingMenuTest, MainWindowFollowsAClosingByAnotherProgram) {
    line("2012-01-20", "1002", 10, 0);
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    Session stale = m_session;
    const auto other = anotherConnection();
    ASSERT_EQ(PeriodClosing(*other, m_session).close(), Result::Closed);
    EXPECT_EQ(PeriodClosing(*m_db, stale).close(), Result::PeriodChanged);

    window.followPeriod();
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("期间透明标签"))->text(),
              QStringLiteral("2"));
    EXPECT_EQ(m_session.currentPeriod, 2);
    EXPECT_EQ(totals(1).size(), 1);
}

} // namespace
