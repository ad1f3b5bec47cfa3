// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/DeleteAccountSetDialog.h"
#include "login/ChangeDeletionPasswordDialog.h"
#include "login/DeletionPassword.h"
#include "login/LoginWindow.h"
#include "support/TestBooks.h"
#include "support/WidgetLookup.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Fixture for the deletion dialog: SetUp adds a second account set beside the one the test books
// already hold, so the dialog has two sets to choose from and deleting one leaves the other.
class DeleteAccountSetDialogTest : public WindowFixture<TestBooks> {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        // The returned file path lets the tests tell whether a deletion really happened by
        // checking whether the file still exists.
        m_secondPath = createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
        // Built after the second set is created, so its list starts with both sets;
        // ControlsAndNothingChosen relies on that count of 2.
        m_dialog = std::make_unique<DeleteAccountSetDialog>(*m_directory, *m_index, m_messages);
    }
    QComboBox *accountSets() { return namedChild<QComboBox>(*m_dialog, "账套组合框"); }
    // Opens and closes the popup first so the combo box refills from the index, then selects by
    // text; if the name is missing, findText gives -1 and the assertion fails.
    void choose(const QString &name) {
        accountSets()->showPopup(); // refills the list
        accountSets()->hidePopup();
        accountSets()->setCurrentIndex(accountSets()->findText(name));
        ASSERT_EQ(accountSets()->currentText(), name);
    }
    // The password is set on every call, so a wrong password from an earlier call never carries
    // over; the empty default matches a set whose deletion password was never changed.
    void clickDelete(const QString &password = {}) {
        namedChild<QLineEdit>(*m_dialog, "密码编辑框")->setText(password);
        namedChild<QPushButton>(*m_dialog, "删除按钮")->click();
    }
    // A successful deletion must remove the set's row from the index as well as its file, so tests
    // check both.
    int accountSetCount() {
        return m_index->scalar(QStringLiteral("select count(*) from 账套")).toInt();
    }

    QString m_secondPath;
    std::unique_ptr<DeleteAccountSetDialog> m_dialog;
};

// Checks the controls' setup, then that deleting with nothing chosen only reports the missing
// choice, and that the change-password button stays hidden until a set is chosen.
TEST_F(DeleteAccountSetDialogTest, ControlsAndNothingChosen) {
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("删除账套"));
    EXPECT_EQ(namedChild<QLabel>(*m_dialog, "透明标签3")->text(),
              QStringLiteral("删除账套初始密码为空"));
    EXPECT_EQ(namedChild<QLineEdit>(*m_dialog, "密码编辑框")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(namedChild<QPushButton>(*m_dialog, "删除按钮")->text(), QStringLiteral("删除账套"));
    auto *change = namedChild<QPushButton>(*m_dialog, "修改按钮");
    EXPECT_EQ(change->text(), QStringLiteral("修改密码"));
    EXPECT_TRUE(change->isHidden());
    EXPECT_EQ(accountSets()->count(), 2);
    // Nothing is preselected, so a delete click at this point has no set to act on.
    EXPECT_EQ(accountSets()->currentIndex(), -1);

    clickDelete();
    ASSERT_EQ(m_messages.shown().size(), 1); // no question before it
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择账套"));
    // Both sets are still listed in the index, so nothing was deleted.
    EXPECT_EQ(accountSetCount(), 2);

    choose(QStringLiteral("第二账套"));
    // Choosing a set is what reveals the change-password button.
    EXPECT_FALSE(change->isHidden());
}

// Walks three clicks on the same set: answering no to the question, then a wrong password, then
// the right empty password; only the last one deletes.
TEST_F(DeleteAccountSetDialogTest, DeletesAfterTheQuestionWithTheRightPassword) {
    choose(QStringLiteral("第二账套"));
    // Queues a "no" for the next question, so this click must stop after asking.
    m_messages.answerNext(false);
    clickDelete();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("真的要删除账套吗"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("注意"));
    EXPECT_EQ(m_messages.shown().last().kind, QStringLiteral("question"));
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));

    // "猜的" does not match the initial empty password: an error is shown, the file stays and the
    // dialog is not accepted.
    clickDelete(QStringLiteral("猜的"));
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("密码错误"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);

    // With the empty password the set is deleted, the dialog is accepted and the set count drops
    // from 2 to 1.
    clickDelete();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("删除账套成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("信息"));
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(m_secondPath));
    EXPECT_EQ(accountSetCount(), 1);
}

// Drives the change-password dialog directly for one named set: a wrong old password is refused,
// the right one stores the new password, and the deletion dialog then applies it.
TEST_F(DeleteAccountSetDialogTest, ChangingThePasswordWindow) {
    ChangeDeletionPasswordDialog dialog(*m_index, QStringLiteral("第二账套"), m_messages);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改删除账套密码"));
    auto *oldPassword = namedChild<QLineEdit>(dialog, "旧密码编辑框");
    auto *newPassword = namedChild<QLineEdit>(dialog, "新密码编辑框");
    EXPECT_EQ(oldPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(newPassword->echoMode(), QLineEdit::Password);
    auto *change = namedChild<QPushButton>(dialog, "修改按钮");

    // The initial password is empty, so "x" as the old password must be refused.
    oldPassword->setText(QStringLiteral("x"));
    newPassword->setText(QStringLiteral("秘密"));
    change->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("密码错误"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Clearing the old password matches the empty initial one, so "秘密" is stored as the new
    // password.
    oldPassword->clear();
    change->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("密码修改成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("信息"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(DeletionPassword(*m_index).check(QStringLiteral("第二账套"), QStringLiteral("秘密")),
              DeletionPassword::Result::Done);

    // Now the deletion window refuses the empty password.
    choose(QStringLiteral("第二账套"));
    // After the change, the empty password no longer matches, so the file must survive.
    clickDelete();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("密码错误"));
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));

    // With an empty set name, clicking change only reports that no set is chosen.
    ChangeDeletionPasswordDialog unchosen(*m_index, QString(), m_messages);
    namedChild<QPushButton>(unchosen, "修改按钮")->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("请选择账套"));
}

// The click opens the change dialog modally; the zero-delay timer runs inside that dialog's event
// loop, fills the new password and clicks change, so control returns to the test.
TEST_F(DeleteAccountSetDialogTest, ChangeButtonOpensThePasswordWindowForTheChosenSet) {
    choose(QStringLiteral("第二账套"));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *dialog =
            qobject_cast<ChangeDeletionPasswordDialog *>(QApplication::activeModalWidget());
        // If no such dialog is the active modal widget, opened stays false and the assertion below
        // fails.
        if (!dialog)
            return;
        opened = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("新密码编辑框"))
            ->setText(QStringLiteral("1"));
        dialog->findChild<QPushButton *>(QStringLiteral("修改按钮"))->click();
    });
    m_dialog->show();
    namedChild<QPushButton>(*m_dialog, "修改按钮")->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(DeletionPassword(*m_index).check(QStringLiteral("第二账套"), QStringLiteral("1")),
              DeletionPassword::Result::Done);
    // The other set's password is still the empty one, so passwords are kept per set.
    EXPECT_EQ(DeletionPassword(*m_index).check(QStringLiteral("测试账套"), {}),
              DeletionPassword::Result::Done);
}

// The login window opens the deletion dialog modally; the timer then picks and deletes the second
// set, after which the login list must drop it and clear its selection.
TEST_F(DeleteAccountSetDialogTest, LoginWindowOpensItAndForgetsTheDeletedSet) {
    Session fresh;
    LoginWindow login(*m_directory, *m_index, fresh, m_messages);
    login.show();
    auto *loginSets = login.findChild<QComboBox *>(QStringLiteral("账套组合框"));
    loginSets->setCurrentIndex(loginSets->findText(QStringLiteral("第二账套")));
    auto *deleteButton = login.findChild<QPushButton *>(QStringLiteral("删除按钮"));
    // The delete button is enabled once a set is chosen in the login window.
    ASSERT_TRUE(deleteButton->isEnabled());

    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<DeleteAccountSetDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        auto *sets = dialog->findChild<QComboBox *>(QStringLiteral("账套组合框"));
        sets->setCurrentIndex(sets->findText(QStringLiteral("第二账套")));
        dialog->findChild<QPushButton *>(QStringLiteral("删除按钮"))->click();
    });
    deleteButton->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("删除账套成功"));
    // The list is refreshed after the dialog closes: one set is left and none is selected.
    EXPECT_EQ(loginSets->count(), 1);
    EXPECT_EQ(loginSets->currentIndex(), -1);
}

} // namespace
