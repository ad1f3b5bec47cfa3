// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/LoginWindow.h"
#include "login/CreateAccountSetDialog.h"
#include "support/TestBooks.h"
#include "support/WidgetLookup.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The window is shown, activated and waited on, because the keyboard and focus checks need an
// active window; if activation fails, the test stops in SetUp.
class LoginWindowTest : public WindowFixture<TestBooks> {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        m_window = std::make_unique<LoginWindow>(*m_directory, *m_index, m_fresh, m_messages);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    template <typename T> T *child(const char *name) { return namedChild<T>(*m_window, name); }
    // Focus plus a Down key selects the next item: from no selection that is the first item, and a
    // second press moves on to the next one.
    void chooseByKeyboard(const char *comboName) {
        auto *combo = child<QComboBox>(comboName);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
    }

    Session m_fresh;
    std::unique_ptr<LoginWindow> m_window;
};

// A Return in the password field only moves focus to the login button; the second Return, on the
// button, logs in with the empty password.
TEST_F(LoginWindowTest, KeyboardPathLogsInWithTheEmptyPassword) {
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Qorvan财务软件-登录"));
    QSignalSpy loggedIn(m_window.get(), &LoginWindow::loggedIn);
    chooseByKeyboard("账套组合框");
    EXPECT_EQ(child<QComboBox>("账套组合框")->currentText(), QStringLiteral("测试账套"));
    chooseByKeyboard("用户组合框");
    EXPECT_EQ(child<QComboBox>("用户组合框")->currentText(), QStringLiteral("超级管理员"));

    auto *password = child<QLineEdit>("密码编辑框");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    auto *button = child<QPushButton>("登录按钮");
    // No login has happened yet, so the first Return only moved focus.
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(loggedIn.count(), 0);
    QTest::keyClick(button, Qt::Key_Return);

    EXPECT_EQ(loggedIn.count(), 1);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_fresh.user.name, QStringLiteral("超级管理员"));
    EXPECT_EQ(m_fresh.accountSet.name, QStringLiteral("测试账套"));
}

// Each missing piece is reported in turn (account set, then user, then password), and a wrong
// password leaves the typed text in the field.
TEST_F(LoginWindowTest, MissingChoicesAndWrongPasswordAreReported) {
    QSignalSpy loggedIn(m_window.get(), &LoginWindow::loggedIn);
    auto *button = child<QPushButton>("登录按钮");
    button->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择账套"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("提示"));

    chooseByKeyboard("账套组合框");
    button->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择用户"));

    chooseByKeyboard("用户组合框");
    child<QLineEdit>("密码编辑框")->setText(QStringLiteral("猜的"));
    button->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("密码错误"));
    EXPECT_EQ(child<QLineEdit>("密码编辑框")->text(), QStringLiteral("猜的"));
    EXPECT_EQ(loggedIn.count(), 0);
}

// The second set is created after the window is built, so the popup is opened once to refill the
// list; moving to another set must clear the chosen user.
TEST_F(LoginWindowTest, ChoosingAnotherAccountSetForgetsTheUser) {
    createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
    auto *accountSets = child<QComboBox>("账套组合框");
    accountSets->showPopup(); // refills the list
    accountSets->hidePopup();
    ASSERT_EQ(accountSets->count(), 2);
    chooseByKeyboard("账套组合框");
    chooseByKeyboard("用户组合框");
    ASSERT_FALSE(child<QComboBox>("用户组合框")->currentText().isEmpty());
    // A second Down moves from the first set to "第二账套".
    chooseByKeyboard("账套组合框");
    EXPECT_EQ(accountSets->currentText(), QStringLiteral("第二账套"));
    EXPECT_TRUE(child<QComboBox>("用户组合框")->currentText().isEmpty());
}

// Uses the shared fixture unchanged.
class CreateAccountSetDialogTest : public WindowFixture<TestBooks> {};

// Checks the defaults and list sizes, then that a missing unit name and a duplicate set name are
// refused before a valid set is created.
TEST_F(CreateAccountSetDialogTest, CreatesFromTheControlsAndRefusesDuplicates) {
    CreateAccountSetDialog dialog(*m_directory, *m_index, m_messages);
    auto set = [&](const char *name, const QString &text) {
        dialog.findChild<QLineEdit *>(QString::fromUtf8(name))->setText(text);
    };
    auto *year = dialog.findChild<QLineEdit *>(QStringLiteral("启用年份编辑框"));
    auto *period = dialog.findChild<QComboBox *>(QStringLiteral("启用期间组合框"));
    auto *length = dialog.findChild<QComboBox *>(QStringLiteral("科目长度组合框"));
    EXPECT_EQ(year->text(), QStringLiteral("2012"));
    EXPECT_EQ(period->currentText(), QStringLiteral("3")); // the month of today
    EXPECT_EQ(length->currentText(), QStringLiteral("4"));
    // The period list holds 12 entries; the subject-length list holds 10.
    EXPECT_EQ(period->count(), 12);
    EXPECT_EQ(length->count(), 10);

    auto *create = dialog.findChild<QPushButton *>(QStringLiteral("创建按钮"));
    set("账套编辑框", QStringLiteral("测试账套 "));
    set("数据库编辑框", QStringLiteral("zs"));
    dialog.show();
    create->click();
    // The dialog is shown so that focus can move to the empty unit-name field.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("未添全: 请填写单位名"));
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("单位编辑框")));
    set("单位编辑框", QStringLiteral("张三's 公司"));
    // Index 2 is the entry "3", as the stored 启用期间 of 3 below confirms.
    period->setCurrentIndex(2);
    create->click();
    // "测试账套 " differs from the existing set only by its trailing blank and is still refused, while
    // "zs" is accepted later, so the name is compared without that blank.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("账套或数据库名称重复"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    set("账套编辑框", QStringLiteral("张三's 公司"));
    create->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("账套创建完毕"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("^_^"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Creation writes both the database file named by "zs" and a row in the index.
    EXPECT_TRUE(QFileInfo::exists(m_directory->accountSetPath(QStringLiteral("zs"))));
    EXPECT_EQ(
        m_index->scalar(QStringLiteral("select 启用期间 from 账套 where 数据库名称='zs'")).toInt(),
        3);
}

} // namespace
