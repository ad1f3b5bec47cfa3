// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/UserStore.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "support/TestBooks.h"

namespace {

using UserResult = UserStore::Result;

// Lists the users' numbers in the order list() returns them.
class UserStoreTest : public TestBooks {
protected:
    QStringList numbers() {
        QStringList result;
        for (const UserRecord &user : UserStore(*m_db).list())
            result << user.number;
        return result;
    }
};

// Each permission may grant itself and those below it: 审核 all three, 记账 two, 制单 only itself.
TEST(Permissions, GrantableListsFollowTheOperatorsPermission) {
    EXPECT_EQ(
        permissions::grantableBy(Permission::Auditor),
        (QStringList{QStringLiteral("制单"), QStringLiteral("记账"), QStringLiteral("审核")}));
    EXPECT_EQ(permissions::grantableBy(Permission::Poster),
              (QStringList{QStringLiteral("制单"), QStringLiteral("记账")}));
    EXPECT_EQ(permissions::grantableBy(Permission::Preparer), QStringList{QStringLiteral("制单")});
}

// Non-numeric numbers such as "A9" are skipped: "009" gives "010", "999" grows to "1000", and with
// "0002" and "2" equal the proposal keeps four digits.
TEST_F(UserStoreTest, ProposedNumberIsLargestNumericPlusOne) {
    // Written as the largest is written: zeros in front stay.
    const struct {
        QStringList numbers; // beside the template's "001"
        const char *proposed;
    } cases[] = {
        {{}, "002"},
        {{QStringLiteral("009")}, "010"},
        {{QStringLiteral("999")}, "1000"},
        {{QStringLiteral("A9"), QStringLiteral("10"), QStringLiteral("9")}, "11"},
        {{QStringLiteral("2")}, "3"},
        {{QStringLiteral("0002"), QStringLiteral("2")}, "0003"},
    };
    UserStore store(*m_db);
    for (const auto &c : cases) {
        // Every case starts again from the template's "001" alone, so numbers from the previous
        // case don't carry over.
        m_db->exec(QStringLiteral("delete from 用户 where 编号<>'001'"));
        for (const QString &number : c.numbers)
            addUser(number, QStringLiteral("甲") + number, {}, QStringLiteral("制单"));
        EXPECT_EQ(store.proposeNumber(), QString::fromUtf8(c.proposed)) << c.proposed;
    }
    m_db->exec(QStringLiteral("delete from 用户"));
    // With no users at all, the proposal is "1" and has no leading zeros.
    EXPECT_EQ(store.proposeNumber(), QStringLiteral("1"));
}

// Blank number, name or permission gives Incomplete; " 001 " collides with "001" after trimming; a
// poster may not grant 审核; a valid add stores the trimmed values and a hash of the password.
TEST_F(UserStoreTest, AddChecksInputAndStoresAHash) {
    UserStore store(*m_db);
    const Operator auditor{QStringLiteral("001"), QStringLiteral("超级管理员"),
                           Permission::Auditor};
    const Operator poster{QStringLiteral("2"), QStringLiteral("记账员"), Permission::Poster};
    EXPECT_EQ(
        store.add(QStringLiteral(" "), QStringLiteral("甲"), {}, QStringLiteral("制单"), auditor),
        UserResult::Incomplete);
    EXPECT_EQ(
        store.add(QStringLiteral("5"), QStringLiteral(""), {}, QStringLiteral("制单"), auditor),
        UserResult::Incomplete);
    EXPECT_EQ(store.add(QStringLiteral("5"), QStringLiteral("甲"), {}, QString(), auditor),
              UserResult::Incomplete);
    EXPECT_EQ(store.add(QStringLiteral(" 001 "), QStringLiteral("甲"), {}, QStringLiteral("制单"),
                        auditor),
              UserResult::DuplicateNumber);
    EXPECT_EQ(
        store.add(QStringLiteral("5"), QStringLiteral("甲"), {}, QStringLiteral("审核"), poster),
        UserResult::NotPermitted);
    EXPECT_EQ(store.add(QStringLiteral(" 5 "), QStringLiteral(" 甲's "), QStringLiteral("pw"),
                        QStringLiteral("记账"), poster),
              UserResult::Done);

    // Looking the row up as '5' shows that the blanks around " 5 " were trimmed.
    QSqlQuery row =
        m_db->exec(QStringLiteral("select 编号, 用户, 密码, 权限 from 用户 where 编号='5'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("甲's"));
    // The stored text is not the password itself, yet passwordHash::verify accepts it.
    EXPECT_NE(row.value(2).toString(), QStringLiteral("pw"));
    EXPECT_TRUE(passwordHash::verify(QStringLiteral("pw"), row.value(2).toString()));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("记账"));
    EXPECT_EQ(UserStore::message(UserResult::Incomplete), QStringLiteral("未添全，保存失败"));
    EXPECT_EQ(UserStore::message(UserResult::DuplicateNumber), QStringLiteral("编号重复,保存失败"));
}

// An operator claiming to be an auditor: the stored permission of the number decides.
Operator by(const char *number) {
    return {QString::fromUtf8(number), QStringLiteral("超级管理员"), Permission::Auditor};
}

// Every operator claims auditor, but only number "001" is stored as 审核, so only it may delete; the
// self-deletion comes last, leaving "3".
TEST_F(UserStoreTest, OnlyAStoredAuditorDeletesAndMayDeleteHimself) {
    addUser(QStringLiteral("2"), QStringLiteral("记账员"), {}, QStringLiteral("记账"));
    addUser(QStringLiteral("3"), QStringLiteral("超级管理员"), {}, QStringLiteral("制单"));
    UserStore store(*m_db);
    const auto users = store.list();
    ASSERT_EQ(users.size(), 3u);

    EXPECT_EQ(store.remove(users[0].rowId, by("2")), UserResult::NotPermitted);
    // Same name as the administrator but only 制单: the number decides, not the name.
    EXPECT_EQ(store.remove(users[0].rowId, by("3")), UserResult::NotPermitted);
    // A row id of 0 means no user is selected.
    EXPECT_EQ(store.remove(0, by("001")), UserResult::NothingSelected);
    EXPECT_EQ(numbers(),
              (QStringList{QStringLiteral("001"), QStringLiteral("2"), QStringLiteral("3")}));

    // Index 1 is number "2" and index 0 is "001", following the order numbers() shows above.
    EXPECT_EQ(store.remove(users[1].rowId, by("001")), UserResult::Done);
    EXPECT_EQ(store.remove(users[0].rowId, by("001")), UserResult::Done);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("3")});
    EXPECT_EQ(UserStore::message(UserResult::NotPermitted), QStringLiteral("权限不够"));
}

} // namespace
