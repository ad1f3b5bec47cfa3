// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataDirectory.h"
#include "data/AccountSetTemplate.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Schema.h"
#include "login/DatabaseBackup.h"
#include "login/LoginService.h"
#include "login/ServerBooks.h"
#include "support/TestBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

// The bits a file of books must never have: group write, anything for others, execution.
constexpr QFileDevice::Permissions kNeverOnBooks =
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner;

// The mode as octal text, so that a failure shows it as `ls -l` would.
QString modeOf(const QString &path) {
    // Builds the Unix mode from Qt's flags, e.g. ReadOwner | WriteOwner | ReadGroup | ReadOther
    // gives 0400 | 0200 | 040 | 04 = 0644.
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    const auto bit = [&](QFileDevice::Permission flag, int value) { return p & flag ? value : 0; };
    const int mode = bit(QFileDevice::ReadOwner, 0400) | bit(QFileDevice::WriteOwner, 0200) |
                     bit(QFileDevice::ExeOwner, 0100) | bit(QFileDevice::ReadGroup, 040) |
                     bit(QFileDevice::WriteGroup, 020) | bit(QFileDevice::ExeGroup, 010) |
                     bit(QFileDevice::ReadOther, 04) | bit(QFileDevice::WriteOther, 02) |
                     bit(QFileDevice::ExeOther, 01);
    // Printed in base 8 with at least four digits and leading zeros, so 0600 reads "0600".
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

// The file must be a regular file, readable and writable by its owner, with none of the bits in
// kNeverOnBooks. So 0600 and 0640 pass, but 0644 fails on ReadOther.
void expectPrivate(const QString &path) {
    ASSERT_TRUE(QFileInfo(path).isFile()) << path;
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    EXPECT_TRUE(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        << path << " " << modeOf(path);
    EXPECT_FALSE(p & kNeverOnBooks) << path << " is " << modeOf(path);
}

// The mode 0644: readable by everyone, writable by the owner.
const QFileDevice::Permissions kWide = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ReadOther;

class BookFileModeTest : public TestBooks {
protected:
    // Off Unix, GTEST_SKIP ends SetUp before the base SetUp runs, so no books are made and the
    // test body is skipped.
    void SetUp() override {
#ifndef Q_OS_UNIX
        GTEST_SKIP() << "file modes are a Unix matter";
#endif
        TestBooks::SetUp();
    }
    // A path in the temporary folder beside the data directory, not inside it.
    QString outside(const QString &name) const {
        return m_dir.path() + QLatin1Char('/') + name;
    }
};

TEST_F(BookFileModeTest, EveryFileOfBooksTheProgramWritesIsPrivate) {
    const QString backups = outside(QStringLiteral("备份"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString v5 =
        QStringLiteral(QORVAN_CLI_FIXTURES) + QStringLiteral("/books-v5/books-v5.db");

    // The cases run in order, and some rely on earlier ones. The head case reads the head written
    // beside the v5 backup, and the last two backup cases read files written by the "备份数据库: the
    // books" run.
    struct Case {
        const char *label;
        std::function<QString()> make; // writes the file, returns its path
    } cases[] = {
        {"new account set",
         [&] { return createAccountSet(QStringLiteral("新账套"), QStringLiteral("new")); }},
        {"index.db", [&] { return m_directory->indexPath(); }},
        {"template built anew",
         [&] {
             // A fresh template is built in a sub folder outside the data directory.
             const QString path = outside(QStringLiteral("模板/template.db"));
             accountSetTemplate::build(path);
             return path;
         }},
        {"backup before an upgrade",
         [&] {
             // Written from books only their owner may read, as the copy used to be 0644.
             const QString books = m_directory->root() + QStringLiteral("/old.db");
             EXPECT_TRUE(QFile::copy(v5, books));
             // The v5 books are made owner-only before opening, so the upgrade backup must come
             // out private too.
             QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner);
             // Opening books of version 5 upgrades them and leaves old.v5.bak with its head beside
             // it.
             schema::openAccountSet(books);
             return m_directory->root() + QStringLiteral("/old.v5.bak");
         }},
        {"head beside the backup before an upgrade",
         [&] {
             // Books of version 5 had no log yet: their head is the empty one.
             const QString path = m_directory->root() + QStringLiteral("/old.v5.bak.head.txt");
             // Books of version 5 have no log, so the head beside their backup equals an empty
             // OperationLogHead.
             EXPECT_EQ(headFile::read(path), OperationLogHead{});
             return path;
         }},
        {"this desk's witness",
         [&] {
             const QString path = ChainWitness::pathIn(m_directory->root());
             ChainWitness(path).checkAndRecord(*m_db, QStringLiteral("test"));
             return path;
         }},
        {"备份数据库: the books",
         [&] {
             // One backup folder gives a single report entry and writes test.db, index.db and
             // test.head.txt there.
             const auto report =
                 DatabaseBackup(*m_directory, {backups}).run(QStringLiteral("test"));
             EXPECT_EQ(report.folders.size(), 1u);
             return backups + QStringLiteral("/test.db");
         }},
        {"备份数据库: the index", [&] { return backups + QStringLiteral("/index.db"); }},
        {"备份数据库: the head", [&] { return backups + QStringLiteral("/test.head.txt"); }},
        {"copy of books as a file",
         [&] {
             const QString path = outside(QStringLiteral("复制.db"));
             // An empty returned string means the copy succeeded.
             EXPECT_EQ(ServerBooks::copyToFile(*m_db, path), QString());
             return path;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        expectPrivate(c.make());
    }
}

TEST_F(BookFileModeTest, WideIndexAndTemplateAreTightenedWhenOpened) {
    struct Case {
        const char *label;
        QString path;
        std::function<void()> open;
    } cases[] = {
        {"index.db", m_directory->indexPath(),
         [&] {
             // The fixture's handle is dropped before the index is opened anew, so the open under
             // test is a fresh one.
             m_index.reset();
             m_index = schema::openIndex(m_directory->indexPath());
         }},
        {"template", m_directory->templatePath(),
         [&] { accountSetTemplate::ensure(m_directory->templatePath()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Sets the file to 0644 and confirms that, so any tightening seen afterwards comes from
        // opening.
        ASSERT_TRUE(QFile::setPermissions(c.path, kWide));
        ASSERT_EQ(modeOf(c.path), QStringLiteral("0644"));
        c.open();
        expectPrivate(c.path);
    }
}

// Opening only takes bits away: a 0600 index stays 0600 rather than being widened to some default.
TEST_F(BookFileModeTest, ANarrowerModeIsKept) {
    ASSERT_TRUE(QFile::setPermissions(m_directory->indexPath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    m_index.reset();
    m_index = schema::openIndex(m_directory->indexPath());
    EXPECT_EQ(modeOf(m_directory->indexPath()), QStringLiteral("0600"));
}

TEST(DataDirectoryNames, OnlyFilesDirectlyInTheFolderAreAccountSets) {
    // The root need not exist, because holdsAccountSet and accountSetPath work from the name
    // alone.
    const DataDirectory directory(QStringLiteral("/srv/账套"));
    struct Case {
        const char *label;
        QString databaseName;
        bool inside;
    } cases[] = {
        {"plain", QStringLiteral("演示"), true},
        {"with blanks and dots", QStringLiteral("张 三.2012"), true},
        {"the index's name", QStringLiteral("index"), true},
        {"parent folder", QStringLiteral("../acc/演示"), false},
        {"windows parent folder", QStringLiteral("..\\acc\\演示"), false},
        {"sub folder", QStringLiteral("template/template"), false},
        {"absolute", QStringLiteral("/etc/books"), false},
        {"dot dot", QStringLiteral(".."), false},
        {"dot", QStringLiteral("."), false},
        {"empty", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(directory.holdsAccountSet(c.databaseName), c.inside);
        // A name inside the root maps to root + "/" + name + ".db", e.g. "演示" to "/srv/账套/演示.db".
        // Any other name makes accountSetPath throw instead of returning a path.
        if (c.inside) {
            EXPECT_EQ(directory.accountSetPath(c.databaseName),
                      QStringLiteral("/srv/账套/") + c.databaseName + QStringLiteral(".db"));
        } else {
            EXPECT_THROW(directory.accountSetPath(c.databaseName), DatabaseError);
        }
    }
}

// An empty subclass that gives the login checks their own test name over the same fixture.
class LoginOutsideTest : public TestBooks {};

TEST_F(LoginOutsideTest, NameLeadingOutOfTheDataFolderIsRefusedAndNothingOpened) {
    // Real books where the name leads, so that only the refusal keeps them closed.
    const QString target = m_dir.path() + QStringLiteral("/x/y.db");
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/x")));
    ASSERT_TRUE(QFile::copy(m_session.databasePath, target));
    // The bytes are kept so the end of the test can show the file was never written.
    const QByteArray before = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_index->exec(QStringLiteral("insert into 账套 (账套名称, 数据库名称, 单位名称, 启用年份, "
                                 "启用期间, 科目长度) values ('外面', '../x/y', '某公司', 2012, 1, "
                                 "4)"));
    LoginService service(*m_directory, *m_index);
    Session session;
    // Returns the DatabaseError's message, or an empty string if the call did not throw, so each
    // EXPECT compares the exact refusal text.
    const auto refusal = [&](const std::function<void()> &call) {
        try {
            call();
        } catch (const DatabaseError &error) {
            return error.message();
        }
        return QString();
    };
    const QString expected =
        QStringLiteral("账套列表中的数据库名称“../x/y”不是本数据目录中的文件, 拒绝打开");
    // Listing the users and logging in are both refused with the same message, which quotes the
    // listed name.
    EXPECT_EQ(refusal([&] { service.userNames(QStringLiteral("外面")); }), expected);
    EXPECT_EQ(refusal([&] {
                  service.login(QStringLiteral("外面"), QStringLiteral("超级管理员"), QString(),
                                session);
              }),
              expected);
    // The refused login leaves the session without a database path.
    EXPECT_TRUE(session.databasePath.isEmpty());
    // No journal beside the target, and its bytes are unchanged, so the books were not written.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

} // namespace
