// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/LoginService.h"
#include "data/Database.h"
#include "support/TestBooks.h"

#include <QFile>

namespace {

using LoginResult = LoginService::Result;

// Works without windows: each login builds a fresh service over the fixture's directory and index
// and fills m_fresh on success.
class LoginServiceTest : public TestBooks {
protected:
    LoginResult login(const QString &accountSet, const QString &user, const QString &password) {
        return LoginService(*m_directory, *m_index).login(accountSet, user, password, m_fresh);
    }
    // Kept apart from the fixture's own m_session, so the assertions see only what the login
    // wrote.
    Session m_fresh;
};

// One table of inputs and outcomes: the user's apostrophe and inner blank must match exactly,
// letter case matters, users belong to a single account set, and an unknown set name is reported
// as no set at all.
TEST_F(LoginServiceTest, OutcomesOfALogin) {
    addUser(QStringLiteral("7"), QStringLiteral("李四's"), QStringLiteral("秘密 1"),
            QStringLiteral("记账"));
    createAccountSet(QStringLiteral("别的账套"), QStringLiteral("other"));
    const QString books = QStringLiteral("测试账套");
    struct Case {
        const char *label;
        QString accountSet, user, password;
        LoginResult expected;
    } cases[] = {
        {"no account set", {}, QStringLiteral("超级管理员"), {}, LoginResult::NoAccountSet},
        {"no user", books, {}, {}, LoginResult::NoUser},
        {"empty password", books, QStringLiteral("超级管理员"), {}, LoginResult::LoggedIn},
        {"text for empty password", books, QStringLiteral("超级管理员"), QStringLiteral("x"),
         LoginResult::WrongPassword},
        {"right password", books, QStringLiteral("李四's"), QStringLiteral("秘密 1"),
         LoginResult::LoggedIn},
        {"password with other blanks", books, QStringLiteral("李四's"), QStringLiteral("秘密1"),
         LoginResult::WrongPassword},
        {"name differs in case only", books, QStringLiteral("李四'S"), QStringLiteral("秘密 1"),
         LoginResult::UnknownUser},
        {"user of another account set", QStringLiteral("别的账套"), QStringLiteral("李四's"),
         QStringLiteral("秘密 1"), LoginResult::UnknownUser},
        {"account set gone",
         QStringLiteral("没有"),
         QStringLiteral("超级管理员"),
         {},
         LoginResult::NoAccountSet},
    };
    // The label is streamed so a failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(login(c.accountSet, c.user, c.password), c.expected) << c.label;
    EXPECT_EQ(LoginService::message(LoginResult::WrongPassword), QStringLiteral("密码错误"));
    EXPECT_EQ(LoginService::message(LoginResult::NoUser), QStringLiteral("请选择用户"));
    EXPECT_EQ(LoginService::message(LoginResult::NoAccountSet), QStringLiteral("请选择账套"));
}

// Two users are both named 王五: number 2 has an empty password and number 3 has "b". Logging in
// with "b" is refused, so only the first row of that name is checked, and it fills the session.
TEST_F(LoginServiceTest, SuccessFillsTheSessionFromTheFirstUserOfThatName) {
    addUser(QStringLiteral("2"), QStringLiteral("王五"), QString(), QStringLiteral("制单"));
    addUser(QStringLiteral("3"), QStringLiteral("王五"), QStringLiteral("b"),
            QStringLiteral("审核"));
    createAccountSet(QStringLiteral("张三's 公司"), QStringLiteral("zs"), 2015, 6);

    ASSERT_EQ(login(QStringLiteral("测试账套"), QStringLiteral("王五"), QString()),
              LoginResult::LoggedIn);
    EXPECT_EQ(m_fresh.user.number, QStringLiteral("2"));
    // The stored permission 制单 reaches the session as Permission::Preparer.
    EXPECT_EQ(m_fresh.user.permission, Permission::Preparer);
    EXPECT_EQ(login(QStringLiteral("测试账套"), QStringLiteral("王五"), QStringLiteral("b")),
              LoginResult::WrongPassword);

    // The created set began in 2015, period 6; logging in there fills the set's name, start,
    // database path and the template user "001" as auditor.
    ASSERT_EQ(login(QStringLiteral("张三's 公司"), QStringLiteral("超级管理员"), QString()),
              LoginResult::LoggedIn);
    EXPECT_EQ(m_fresh.accountSet.name, QStringLiteral("张三's 公司"));
    EXPECT_EQ(m_fresh.accountSet.startYear, 2015);
    EXPECT_EQ(m_fresh.accountSet.startPeriod, 6);
    EXPECT_EQ(m_fresh.databasePath, m_directory->accountSetPath(QStringLiteral("zs")));
    EXPECT_EQ(m_fresh.user.number, QStringLiteral("001"));
    EXPECT_EQ(m_fresh.user.permission, Permission::Auditor);
}

// After the book's database file is overwritten with 4096 'x' bytes, listing its users must throw
// a DatabaseError whose text says the file is not a valid database.
TEST_F(LoginServiceTest, UserListOfADamagedAccountSetIsAClearError) {
    LoginService service(*m_directory, *m_index);
    EXPECT_EQ(service.accountSetNames(), QStringList{QStringLiteral("测试账套")});
    EXPECT_EQ(service.userNames(QStringLiteral("测试账套")),
              QStringList{QStringLiteral("超级管理员")});
    // Releases the fixture's own database handle before the file is overwritten.
    m_db.reset();
    QFile file(m_session.databasePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    try {
        service.userNames(QStringLiteral("测试账套"));
        // Reached only if userNames returned without throwing.
        FAIL() << "no error";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("不是有效的数据库文件")));
    }
}

} // namespace
