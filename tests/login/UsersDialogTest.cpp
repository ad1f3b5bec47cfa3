// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/UsersDialog.h"
#include "support/TestBooks.h"
#include "support/WindowFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test builds a fresh dialog over the fixture's books, session and message recorder, and
// finds widgets by their object names, so those names are part of what is tested.
class UsersDialogTest : public WindowFixture<TestBooks> {
protected:
    std::unique_ptr<UsersDialog> open() {
        return std::make_unique<UsersDialog>(*m_db, m_session, m_messages);
    }
    template <typename T> static T *child(QWidget &w, const char *name) {
        return w.findChild<T *>(QString::fromUtf8(name));
    }
};

// The fixture's books already hold one user, so after adding 7 the list has two rows with the new
// user second. The proposed number is one past the highest, so 7 gives 8.
TEST_F(UsersDialogTest, ListsUsersWithHiddenPasswordsAndProposesANumber) {
    addUser(QStringLiteral("7"), QStringLiteral("记账员"), QStringLiteral("x"),
            QStringLiteral("记账"));
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("编辑用户"));
    EXPECT_EQ(child<QLineEdit>(*dialog, "编号编辑框")->text(), QStringLiteral("8"));
    auto *list = child<QTreeWidget>(*dialog, "超级列表框1");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("7"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("记账员"));
    // The password column shows **** whatever is stored, here x.
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("****"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("记账"));
}

TEST_F(UsersDialogTest, PosterAddsUpToHisOwnPermissionAndMayNotDelete) {
    addUser(QStringLiteral("2"), QStringLiteral("记账员"), {}, QStringLiteral("记账"));
    // actAs must run before open, because the dialog reads the acting permission when it is built.
    actAs(QStringLiteral("2"), QStringLiteral("记账员"), Permission::Poster);
    auto dialog = open();
    auto *permission = child<QComboBox>(*dialog, "权限组合框");
    QStringList offered;
    for (int i = 0; i < permission->count(); ++i)
        offered << permission->itemText(i);
    // A Poster is offered only the permissions up to his own, so 记账 is the last choice.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("制单"), QStringLiteral("记账")}));

    // The user name and permission are still empty, so the add is refused.
    child<QPushButton>(*dialog, "增加按钮")->click();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("未添全，保存失败"));

    child<QLineEdit>(*dialog, "编号编辑框")->setText(QStringLiteral("3"));
    child<QLineEdit>(*dialog, "用户编辑框")->setText(QStringLiteral("新人"));
    permission->setCurrentIndex(1);
    child<QPushButton>(*dialog, "增加按钮")->click();
    auto *list = child<QTreeWidget>(*dialog, "超级列表框1");
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // A successful add moves the proposed number past the new 3 and clears the permission choice,
    // so the next entry starts afresh.
    EXPECT_EQ(child<QLineEdit>(*dialog, "编号编辑框")->text(), QStringLiteral("4")); // the next
    EXPECT_EQ(permission->currentIndex(), -1);

    child<QLineEdit>(*dialog, "编号编辑框")->setText(QStringLiteral("3"));
    child<QLineEdit>(*dialog, "用户编辑框")->setText(QStringLiteral("重复"));
    permission->setCurrentIndex(0);
    child<QPushButton>(*dialog, "增加按钮")->click();
    // Number 3 is stored now, so this add is refused.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("编号重复,保存失败"));

    list->setCurrentItem(list->topLevelItem(0));
    child<QPushButton>(*dialog, "删除按钮")->click();
    // A Poster may not delete. The refusal comes before any row is removed, so the list keeps
    // three rows.
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("权限不够"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("提示"));
    EXPECT_EQ(list->topLevelItemCount(), 3);
}

// Without actAs the fixture's own user acts. Deleting the second row (user 2) leaves 乙 in its
// place, and no message is shown.
TEST_F(UsersDialogTest, AuditorDeletesTheSelectedUser) {
    addUser(QStringLiteral("2"), QStringLiteral("甲"), {}, QStringLiteral("制单"));
    addUser(QStringLiteral("3"), QStringLiteral("乙"), {}, QStringLiteral("制单"));
    auto dialog = open();
    auto *list = child<QTreeWidget>(*dialog, "超级列表框1");
    list->setCurrentItem(list->topLevelItem(1));
    child<QPushButton>(*dialog, "删除按钮")->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("乙"));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

} // namespace
