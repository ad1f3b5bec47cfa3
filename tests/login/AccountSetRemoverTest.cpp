// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/AccountSetRemover.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "login/AccountSetIndex.h"
#include "login/DeletionPassword.h"
#include "support/TestBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using RemoveResult = AccountSetRemover::Result;
using PasswordResult = DeletionPassword::Result;

// Fixture with two account sets: the fixture's "测试账套" must survive every deletion, and "第二账套"
// (database "second") is the one the tests delete.
class AccountSetRemoverTest : public TestBooks {
protected:
    // The base SetUp runs first, because createAccountSet needs the fixture's index and directory.
    void SetUp() override {
        TestBooks::SetUp();
        m_secondPath = createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
    }
    // The password defaults to empty, which matches the deletion password of a newly created
    // account set.
    RemoveResult remove(const QString &name, const QString &password = {}) {
        return AccountSetRemover(*m_directory, *m_index).remove(name, password);
    }
    PasswordResult change(const QString &name, const QString &oldPassword,
                          const QString &newPassword) {
        return DeletionPassword(*m_index).change(name, oldPassword, newPassword);
    }
    bool listed(const QString &name) { return AccountSetIndex(*m_index).find(name).has_value(); }
    // Inserts a row directly, without the creator's checks, so tests can list database names the
    // creator would refuse.
    void addRow(const QString &name, const QString &databaseName) {
        m_index->exec(QStringLiteral("insert into 账套 (账套名称, 数据库名称, 单位名称, 启用年份, "
                                     "启用期间, 科目长度) values (?,?,'某公司',2012,1,4)"),
                      {name, databaseName});
    }
    // An ASSERT failure here returns only from this helper, and the calling test goes on. The file
    // is written when the QFile goes out of scope.
    static void write(const QString &path, const QByteArray &content = "keep me") {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }

    QString m_secondPath;
};

TEST_F(AccountSetRemoverTest, NewAccountSetGoesWithTheEmptyPasswordAndOnlyItself) {
    // A journal beside the books must be deleted together with them.
    write(m_secondPath + QStringLiteral("-journal"));
    // A wrong password leaves both the row and the file in place.
    EXPECT_EQ(remove(QStringLiteral("第二账套"), QStringLiteral("猜的")),
              RemoveResult::WrongPassword);
    EXPECT_TRUE(listed(QStringLiteral("第二账套")));
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));

    // The log size is taken before the successful deletion, so the check below shows that the
    // refused attempt wrote nothing.
    const size_t logged = OperationLog::entries(*m_index).size();
    EXPECT_EQ(remove(QStringLiteral("第二账套")), RemoveResult::Removed);
    EXPECT_FALSE(listed(QStringLiteral("第二账套")));
    const auto entries = OperationLog::entries(*m_index);
    ASSERT_EQ(entries.size(), logged + 1) << "only the deletion, not the refused attempt";
    EXPECT_EQ(entries.back().action + QLatin1Char('|') + entries.back().object,
              QStringLiteral("删除账套|第二账套"));
    // The new log entry keeps the index's log chain free of problems.
    EXPECT_EQ(OperationLog::chainProblems(*m_index), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_secondPath));
    // A journal of the deleted file would be replayed into a later file of the same name.
    EXPECT_FALSE(QFileInfo::exists(m_secondPath + QStringLiteral("-journal")));
    // Only the chosen set goes: the other books, the index and the template remain.
    EXPECT_TRUE(listed(QStringLiteral("测试账套")));
    EXPECT_TRUE(QFileInfo::exists(m_session.databasePath));
    EXPECT_TRUE(QFileInfo::exists(m_directory->indexPath()));
    EXPECT_TRUE(QFileInfo::exists(m_directory->templatePath()));
}

TEST_F(AccountSetRemoverTest, ChangedPasswordGuardsDeletionUntilSetBackToEmpty) {
    // Changing the password needs the current one, which is still empty, so "x" is refused.
    EXPECT_EQ(change(QStringLiteral("第二账套"), QStringLiteral("x"), QStringLiteral("新密码")),
              PasswordResult::WrongPassword);
    ASSERT_EQ(change(QStringLiteral("第二账套"), {}, QStringLiteral("新密码")),
              PasswordResult::Done);
    // The stored value is neither empty nor contains the typed text, so the plain password is not
    // what is kept.
    const QString stored =
        m_index->scalar(QStringLiteral("select 删除密码 from 账套 where 账套名称='第二账套'"))
            .toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("新密码")));
    // The other account set keeps its own, still empty, password.
    EXPECT_EQ(DeletionPassword(*m_index).check(QStringLiteral("测试账套"), {}),
              PasswordResult::Done);

    // The default empty password no longer deletes the set once a password has been set.
    EXPECT_EQ(remove(QStringLiteral("第二账套")), RemoveResult::WrongPassword);
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));
    // Changing it again now needs "新密码", not the empty one.
    EXPECT_EQ(change(QStringLiteral("第二账套"), {}, QStringLiteral("别的")),
              PasswordResult::WrongPassword);

    // Only after the password is set back to empty does the empty password delete again.
    ASSERT_EQ(change(QStringLiteral("第二账套"), QStringLiteral("新密码"), {}),
              PasswordResult::Done);
    EXPECT_EQ(remove(QStringLiteral("第二账套")), RemoveResult::Removed);
    EXPECT_FALSE(QFileInfo::exists(m_secondPath));
}

TEST_F(AccountSetRemoverTest, NothingChosenOrUnknownChangesNothing) {
    // An empty name is NotChosen and an unknown name NotFound, for deletion and password change
    // alike.
    EXPECT_EQ(remove({}), RemoveResult::NotChosen);
    EXPECT_EQ(remove(QStringLiteral("没有这个账套")), RemoveResult::NotFound);
    EXPECT_EQ(change({}, {}, QStringLiteral("x")), PasswordResult::NotChosen);
    EXPECT_EQ(change(QStringLiteral("没有这个账套"), {}, QStringLiteral("x")),
              PasswordResult::NotFound);
    // Both rows and the second file are still there after all four refusals.
    EXPECT_EQ(m_index->scalar(QStringLiteral("select count(*) from 账套")).toInt(), 2);
    EXPECT_TRUE(QFileInfo::exists(m_secondPath));
}

TEST_F(AccountSetRemoverTest, MissingDatabaseFileStillRemovesTheRow) {
    // The books are gone from disk, yet the row is still removed rather than left pointing at
    // nothing.
    ASSERT_TRUE(QFile::remove(m_secondPath));
    EXPECT_EQ(remove(QStringLiteral("第二账套")), RemoveResult::Removed);
    EXPECT_FALSE(listed(QStringLiteral("第二账套")));
}

TEST_F(AccountSetRemoverTest, UndeletableFileKeepsTheRow) {
    // A folder in place of the file cannot be removed as a file, also not by root.
    addRow(QStringLiteral("占用"), QStringLiteral("busy"));
    const QString busy = m_directory->accountSetPath(QStringLiteral("busy"));
    // A folder holding a file sits where the books should be, so deleting them as a file fails.
    ASSERT_TRUE(QDir().mkpath(busy));
    write(busy + QStringLiteral("/inside"));
    // The DatabaseError passes through, and the row stays because the file could not be deleted.
    EXPECT_THROW(remove(QStringLiteral("占用")), DatabaseError);
    EXPECT_TRUE(listed(QStringLiteral("占用")));
    EXPECT_TRUE(QFileInfo::exists(busy + QStringLiteral("/inside")));
}

TEST_F(AccountSetRemoverTest, CraftedDatabaseNameNeverDeletesAnything) {
    // The data directory is <tmp>/数据 目录; these files sit beside and above it.
    const QString outside = m_dir.path() + QStringLiteral("/outside.db");
    write(outside);
    const QString indexBefore = QFileInfo(m_directory->indexPath()).absoluteFilePath();
    // Each name leads outside the data root or to a sub folder, names the index (in any letter
    // case), or is empty or "..". None of them may lead to a deletion.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"parent folder", QStringLiteral("../outside")},
        {"windows parent folder", QStringLiteral("..\\outside")},
        {"absolute path", QDir::cleanPath(m_dir.path() + QStringLiteral("/outside"))},
        {"the index itself", QStringLiteral("index")},
        {"the index in capitals", QStringLiteral("INDEX")},
        {"template folder", QStringLiteral("template/template")},
        {"empty", QString()},
        {"dot dot", QStringLiteral("..")},
    };
    for (const auto &[label, databaseName] : cases) {
        SCOPED_TRACE(label);
        // The row is inserted directly, since the creator would refuse these names.
        addRow(QStringLiteral("伪造"), databaseName);
        // Every case gives NotOwnFile, and the row stays listed.
        EXPECT_EQ(remove(QStringLiteral("伪造")), RemoveResult::NotOwnFile);
        EXPECT_TRUE(listed(QStringLiteral("伪造")));
        // The row is deleted by hand so the next case can reuse the name "伪造".
        m_index->exec(QStringLiteral("delete from 账套 where 账套名称='伪造'"));
    }
    EXPECT_TRUE(QFileInfo::exists(outside));
    // The index path is resolved before the cases run, so the check does not depend on anything
    // they did.
    EXPECT_TRUE(QFileInfo::exists(indexBefore));
    EXPECT_TRUE(QFileInfo::exists(m_directory->templatePath()));
    EXPECT_EQ(m_index->scalar(QStringLiteral("select count(*) from 账套")).toInt(), 2);
}

TEST_F(AccountSetRemoverTest, LinkInTheDataDirectoryGoesButNotWhatItPointsTo) {
    const QString outside = m_dir.path() + QStringLiteral("/target.db");
    write(outside);
    const QString link = m_directory->accountSetPath(QStringLiteral("linked"));
    // QFile::link fails where symbolic links cannot be made, and the test is then skipped.
    if (!QFile::link(outside, link))
        GTEST_SKIP() << "no symbolic links here";
    addRow(QStringLiteral("链接"), QStringLiteral("linked"));
    EXPECT_EQ(remove(QStringLiteral("链接")), RemoveResult::Removed);
    // The link itself is removed from the data directory.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // The file the link pointed to, outside the data directory, is kept.
    EXPECT_TRUE(QFileInfo::exists(outside));
}

} // namespace
