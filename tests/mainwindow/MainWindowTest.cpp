// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"
#include "app/ApplicationNames.h"
#include "data/BackgroundDatabaseCheck.h"
#include "login/UsersDialog.h"
#include "support/DamagedFile.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Unlike in the services tests, open leaves the window's data directory unset.
class MainWindowTest : public WindowFixture<TestBooks> {
protected:
    std::unique_ptr<MainWindow> open() {
        return std::make_unique<MainWindow>(m_session, *m_db, *m_index, m_messages);
    }
    static QString label(MainWindow &w, const char *name) {
        auto *l = w.findChild<QLabel *>(QString::fromUtf8(name));
        // A missing label yields <missing>, so the comparison fails instead of dereferencing null.
        return l ? l->text() : QStringLiteral("<missing>");
    }
    // Closes periods 1 up to period on account 1001, with one 结账 row each. The window then shows
    // the next period, so closeUpTo(11) gives 12.
    void closeUpTo(int period) {
        for (int p = 1; p <= period; ++p)
            m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码) values (?, '1001')"),
                       {p});
    }
};

TEST_F(MainWindowTest, ShowsCompanyPeriodAndOperator) {
    auto w = open();
    // The title is the account-set name, three blanks, then the program name.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("测试账套   Qorvan财务软件-Qorvan系列财务小工具"));
    EXPECT_EQ(label(*w, "单位透明标签"), QStringLiteral("测试公司"));
    EXPECT_EQ(label(*w, "年份透明标签"), QStringLiteral("2012"));
    EXPECT_EQ(label(*w, "年透明标签"), QStringLiteral("年"));
    EXPECT_EQ(label(*w, "期间透明标签"), QStringLiteral("1"));
    EXPECT_EQ(label(*w, "月透明标签"), QStringLiteral("月"));
    EXPECT_EQ(label(*w, "操作员透明标签"), QStringLiteral("超级管理员"));
    EXPECT_EQ(label(*w, "操作员权限透明标签"), QStringLiteral("审核"));
    EXPECT_EQ(label(*w, "操作员编号透明标签"), QStringLiteral("001"));
    // The year-end label stays hidden before period 12.
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("年末透明标签"))->isHidden());
    // Opening the window also writes the shown period back into the session.
    EXPECT_EQ(m_session.currentPeriod, 1);
}

TEST_F(MainWindowTest, HasEveryMenuItemAndButton) {
    auto w = open();
    const std::vector<std::pair<const char *, QStringList>> menus = {
        {"基础资料",
         {"期初", "科目", "项目", "流量", "资产", "期初资产", "工作量", "用户", "修改单位"}},
        {"查询",
         {"流水账", "折旧表", "流量明细表", "科目汇总表", "科目余额表", "操作日志", "往来"}},
        {"报表", {"利润表", "资产负债表", "现金流量表", "经营概况"}},
        {"期末",
         {"结转", "银行对账", "批量记账", "批量取消记账", "批量审核", "批量取消审核", "结账",
          "取消结账", "备份数据库", "操作手册", "关于"}},
    };
    // Menus are found by object name, and their actions are compared as an ordered list, so
    // adding, removing or reordering an action fails this test.
    for (const auto &[menuName, items] : menus) {
        auto *menu = w->findChild<QMenu *>(QString::fromUtf8(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        QStringList names;
        for (QAction *action : menu->actions())
            names << action->objectName();
        EXPECT_EQ(names, items) << menuName;
    }
    for (const char *button :
         {"凭证按钮", "明细账按钮", "汇总表按钮", "凭证打印按钮", "年末数据导出按钮"})
        EXPECT_NE(w->findChild<QPushButton *>(QString::fromUtf8(button)), nullptr) << button;
    // The fixture's default operator may open the users window.
    EXPECT_TRUE(w->findChild<QAction *>(QStringLiteral("用户"))->isEnabled());
}

TEST_F(MainWindowTest, YearEndHintFromPeriodTwelveAndBackAfterRefresh) {
    closeUpTo(11);
    auto w = open();
    EXPECT_EQ(label(*w, "期间透明标签"), QStringLiteral("12"));
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("年末透明标签"))->isHidden());
    // With period 12 open, the 结账 action is off.
    EXPECT_FALSE(w->findChild<QAction *>(QStringLiteral("结账"))->isEnabled());

    // Reopening period 11 and renaming the company in the index take effect only through
    // refreshMainWindow. It rereads both databases and hides the year-end label again.
    m_db->exec(QStringLiteral("delete from 结账 where 结账期间=11"));
    m_index->exec(QStringLiteral("update 账套 set 单位名称=? where 账套名称=?"),
                  {QStringLiteral("新名称's"), QStringLiteral("测试账套")});
    w->refreshMainWindow();
    EXPECT_EQ(label(*w, "期间透明标签"), QStringLiteral("11"));
    EXPECT_EQ(label(*w, "单位透明标签"), QStringLiteral("新名称's"));
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("年末透明标签"))->isHidden());
}

TEST_F(MainWindowTest, UsersItemOpensTheUsersWindow) {
    auto w = open();
    bool opened = false;
    // Queued before trigger, this runs inside the modal dialog's event loop; reject lets trigger
    // return.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<UsersDialog *>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    w->findChild<QAction *>(QStringLiteral("用户"))->trigger();
    EXPECT_TRUE(opened);
}

TEST_F(MainWindowTest, EveryWindowShowsItsOwnTitleAlone) {
    // Qt would append a display name to every title ("凭证 — …"); the program sets none.
    const QString testName = QCoreApplication::applicationName();
    // nameApplication sets only the application name, so the display name Qt derives equals it.
    // The test binary's own name is restored afterwards so later tests see it unchanged.
    nameApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCoreApplication::setApplicationName(testName);

    auto w = open();
    // control is the object name of an action or a button, chosen by menu. title is the modal
    // window's expected title, which differs from the control for 资产, 期初资产 and 用户.
    const struct {
        const char *control;
        bool menu;
        const char *title;
    } cases[] = {
        {"凭证按钮", false, "凭证"},
        {"明细账按钮", false, "明细账"},
        {"汇总表按钮", false, "汇总表"},
        {"年末数据导出按钮", false, "年末数据导出"},
        {"期初", true, "期初"},
        {"科目", true, "科目"},
        {"项目", true, "项目"},
        {"流量", true, "流量"},
        {"资产", true, "固定资产"},
        {"期初资产", true, "期初固定资产"},
        {"工作量", true, "工作量"},
        {"用户", true, "编辑用户"},
        {"修改单位", true, "修改单位"},
        {"流水账", true, "流水账"},
        {"折旧表", true, "折旧表"},
        {"流量明细表", true, "流量明细表"},
        {"科目汇总表", true, "科目汇总表"},
        {"科目余额表", true, "科目余额表"},
        {"操作日志", true, "操作日志"},
        {"往来", true, "往来"},
        {"利润表", true, "利润表"},
        {"资产负债表", true, "资产负债表"},
        {"现金流量表", true, "现金流量表"},
        {"经营概况", true, "经营概况"},
        {"结转", true, "结转"},
        {"银行对账", true, "银行对账"},
    };
    for (const auto &c : cases) {
        QString title;
        // One timer per case reads the active modal's title and rejects it; each listed window is
        // expected to be a QDialog. An ASSERT here only leaves the lambda, so title stays empty
        // and the EXPECT below reports the control.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr) << c.control;
            title = modal->windowTitle();
            qobject_cast<QDialog *>(modal)->reject();
        });
        if (c.menu)
            w->findChild<QAction *>(QString::fromUtf8(c.control))->trigger();
        else
            w->findChild<QPushButton *>(QString::fromUtf8(c.control))->click();
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.control;
    }
    // None of these windows shows a message while opening or closing.
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
}

// The books are checked in the background once the window is open: damage is reported as a
// warning, sound books say nothing.
TEST_F(MainWindowTest, DamageFoundInTheBackgroundIsShown) {
    // The clean pass runs first on the same books; the damaged pass then changes them.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        m_messages.clear();
        if (damaged) {
            for (int number = 1; number <= 50; ++number)
                m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码) values "
                                          "(?, '2012-01-05', '1002')"),
                           {number});
            // The connection is closed before a page of the 凭证 index is overwritten on disk. It is
            // then reopened with Existing, so no new file replaces the damaged one.
            m_db.reset();
            overwriteIndexPage(m_session.databasePath, QStringLiteral("凭证"));
            m_db = std::make_unique<Database>(m_session.databasePath, Database::OpenMode::Existing);
        }
        auto w = open();
        // checkBooksInBackground creates the check as a child that is found by type. The spy waits
        // up to 30 seconds while events run, and the result is shown through the message recorder.
        w->checkBooksInBackground();
        auto *check = w->findChild<BackgroundDatabaseCheck *>();
        ASSERT_NE(check, nullptr);
        QSignalSpy finished(check, &BackgroundDatabaseCheck::finished);
        ASSERT_TRUE(finished.wait(30000));
        if (!damaged) {
            EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText();
            continue;
        }
        // Damage gives exactly one warning, which opens with 账套文件 and contains 已损坏.
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown().first().kind, QStringLiteral("warning"));
        EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("账套文件")))
            << m_messages.lastText();
        EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("已损坏")));
    }
}

// A check that cannot reach the books is not silent.
TEST_F(MainWindowTest, BackgroundCheckThatCannotRunIsShown) {
    auto w = open();
    const Session books = m_session;
    // The unusable server address and schema are set only while the check starts and are restored
    // at once. The failure that follows shows that the check uses the copy it took.
    m_session.serverUri = QStringLiteral("不是地址");
    m_session.serverSchema = QStringLiteral("books");
    w->checkBooksInBackground(); // the check keeps its own copy of the address
    m_session.serverUri = books.serverUri;
    m_session.serverSchema = books.serverSchema;
    auto *check = w->findChild<BackgroundDatabaseCheck *>();
    ASSERT_NE(check, nullptr);
    QSignalSpy failed(check, &BackgroundDatabaseCheck::failed);
    ASSERT_TRUE(failed.wait(30000));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, QStringLiteral("warning"));
    // The warning shown is the failed signal's first argument, unchanged.
    EXPECT_EQ(m_messages.lastText(), failed.at(0).at(0).toString());
}

// Records changed behind the program are named when the books open, on a file or a server.
TEST_F(MainWindowTest, RecordsChangedBehindTheProgramAreShownOnOpening) {
    liftServerGuards();
    // liftServerGuards precedes this direct edit of every 操作日志 row. The check must then name the
    // first changed entry in a single warning.
    m_db->exec(QStringLiteral("update 操作日志 set 内容='改过'"));
    auto w = open();
    w->checkBooksInBackground();
    auto *check = w->findChild<BackgroundDatabaseCheck *>();
    ASSERT_NE(check, nullptr);
    QSignalSpy changed(check, &BackgroundDatabaseCheck::recordsChanged);
    ASSERT_TRUE(changed.wait(30000));
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().kind, QStringLiteral("warning"));
    EXPECT_TRUE(m_messages.lastText().contains(QStringLiteral("第 1 条操作日志被改动")))
        << m_messages.lastText();
}

} // namespace
