// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/AccountSetCreator.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "login/AccountSetIndex.h"
#include "support/TestBooks.h"

#include <QDir>
#include <QFile>

namespace {

using CreateResult = AccountSetCreator::Result;

// Fixture over the shared test books. The index database in m_index starts with one account set,
// "测试账套", whose database name is "test".
class AccountSetCreatorTest : public TestBooks {
protected:
    // Builds a fresh AccountSetIndex over the fixture's index for each call, so every creation
    // sees the rows as they stand at that moment. Only the request is passed.
    CreateResult create(const AccountSetCreator::Request &request) {
        AccountSetIndex index(*m_index);
        return AccountSetCreator(*m_directory, index).create(request);
    }
    // The fixture lists one account set, so a count of 1 after a refused or failed creation shows
    // that no row was written.
    int accountSets() {
        return m_index->scalar(QStringLiteral("select count(*) from 账套")).toInt();
    }
};

// Every text field arrives padded with blanks and must be stored trimmed, e.g. " zhangsan "
// becomes "zhangsan". The year, period and code length arrive as text and must be stored as the
// integers 2013, 7 and 5. The apostrophe must survive unchanged into the row and into both log
// entries.
TEST_F(AccountSetCreatorTest, CreatesTrimmedRowAndACopyOfTheTemplate) {
    ASSERT_EQ(create({QStringLiteral("  张三's 公司 "), QStringLiteral(" zhangsan "),
                      QStringLiteral(" 张三's 公司 "), QStringLiteral("2013"), QStringLiteral("7"),
                      QStringLiteral("5")}),
              CreateResult::Created);
    // The lookup uses the trimmed name, so finding the row shows that the name itself was stored
    // trimmed.
    const auto info = AccountSetIndex(*m_index).find(QStringLiteral("张三's 公司"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->databaseName, QStringLiteral("zhangsan"));
    EXPECT_EQ(info->companyName, QStringLiteral("张三's 公司"));
    EXPECT_EQ(info->startYear, 2013);
    EXPECT_EQ(info->startPeriod, 7);
    EXPECT_EQ(info->level1CodeLength, 5);
    // The template's books, with a password salt of its own.
    Database copy(m_directory->accountSetPath(QStringLiteral("zhangsan")),
                  Database::OpenMode::Existing);
    // The template is opened only as the reference that the new books are compared against.
    Database original(m_directory->templatePath(), Database::OpenMode::Existing);
    const QString accounts = QStringLiteral("select group_concat(科目编码) from 科目");
    // group_concat turns each file's account codes into one string, so a single comparison shows
    // the chart of accounts came over from the template.
    EXPECT_EQ(copy.scalar(accounts), original.scalar(accounts));
    const QString password = QStringLiteral("select 密码 from 用户 order by 编号 limit 1");
    // The first user's stored hash must differ from the template's and still verify against the
    // empty password. The copy therefore got a freshly salted hash of an empty password, not the
    // template's bytes.
    EXPECT_NE(copy.scalar(password), original.scalar(password));
    EXPECT_TRUE(passwordHash::verify(QString(), copy.scalar(password).toString()));
    // The creation begins the books' log and is written to the list's.
    const QString described =
        QStringLiteral("数据库名称 zhangsan, 单位名称 张三's 公司, 启用 2013 年 7 期, 科目长度 5");
    // The new books' log must hold exactly one entry: the creation itself.
    const auto books = OperationLog::entries(copy);
    ASSERT_EQ(books.size(), 1u);
    // Action, object and content are joined so that one comparison checks all three. The content
    // names the database, the company, the start year and period, and the code length, in that
    // order.
    EXPECT_EQ(books[0].action + books[0].object + books[0].content,
              QStringLiteral("创建账套张三's 公司") + described);
    // back() takes the newest entry, since the index's log may already hold earlier ones from the
    // fixture.
    const OperationLogEntry listed = OperationLog::entries(*m_index).back();
    EXPECT_EQ(listed.action + listed.object + listed.content,
              QStringLiteral("创建账套张三's 公司") + described);
}

// One request that must be refused. The label names the case in failure output, and expected is
// the Result the creator must return.
struct RefusedCase {
    const char *label;
    AccountSetCreator::Request request;
    CreateResult expected;
};

// "未添全" says which field: the first empty one, as the creation window captions it.
TEST(AccountSetCreatorMessage, IncompleteNamesTheFirstEmptyField) {
    // The fields follow the order of Request: name, database, company, start year, start period,
    // code length. A blank such as " " counts as empty, so {"n", " ", …} names the database,
    // because it is the first empty field after the filled name.
    const struct {
        AccountSetCreator::Request request;
        const char *message;
    } cases[] = {
        {{{}, {}, {}, {}, {}, {}}, "未添全: 请填写账套"},
        {{QStringLiteral("n"), QStringLiteral(" "), {}, {}, {}, {}}, "未添全: 请填写数据库"},
        {{QStringLiteral("n"), QStringLiteral("a"), {}, QStringLiteral("2012"), {}, {}},
         "未添全: 请填写单位名"},
        {{QStringLiteral("n"),
          QStringLiteral("a"),
          QStringLiteral("c"),
          {},
          QStringLiteral("1"),
          QStringLiteral("4")},
         "未添全: 请填写启用年份"},
        {{QStringLiteral("n"),
          QStringLiteral("a"),
          QStringLiteral("c"),
          QStringLiteral("2012"),
          {},
          QStringLiteral("4")},
         "未添全: 请填写启用期间的月份"},
    };
    // message with a request picks its text from the first empty field. In the third case, only
    // company, period and code length are empty, so the message asks for the company even though
    // later fields are empty too.
    for (const auto &c : cases)
        EXPECT_EQ(AccountSetCreator::message(AccountSetCreator::Result::Incomplete, c.request),
                  QString::fromUtf8(c.message));
}

// Each case changes one field of an otherwise valid request {n, a, c, 2012, 1, 4}. None of them
// may list a row or touch a file.
TEST_F(AccountSetCreatorTest, RefusesBadRequestsAndWritesNothing) {
    // The fixture already holds "测试账套" with database "test".
    QFile stray(m_directory->accountSetPath(QStringLiteral("stray")));
    // The stray file has this program's file name but is not listed and is not books. The
    // "unlisted file" case must hit it, and its bytes are compared at the end to show it was not
    // overwritten.
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("someone's books");
    stray.close();

    auto q = [](const char *s) { return QString::fromUtf8(s); };
    // The cases cover these rules. The year must be exactly four digits, so "212" and "20121" both
    // fail. A database name may hold no path separator, "..", "*" or ":". Nor may it be a Windows
    // device name, in any letter case or with an extension. Names and database names are compared
    // after trimming. A file already on disk that is not this program's books gives FileExists, as
    // does "index", which collides with index.db.
    const std::vector<RefusedCase> cases = {
        {"no name", {q("  "), q("a"), q("c"), q("2012"), q("1"), q("4")}, CreateResult::Incomplete},
        {"no database",
         {q("n"), q(""), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::Incomplete},
        {"no company",
         {q("n"), q("a"), q(" "), q("2012"), q("1"), q("4")},
         CreateResult::Incomplete},
        {"no period", {q("n"), q("a"), q("c"), q("2012"), q(""), q("4")}, CreateResult::Incomplete},
        {"no year", {q("n"), q("a"), q("c"), q(""), q("1"), q("4")}, CreateResult::Incomplete},
        {"no code length",
         {q("n"), q("a"), q("c"), q("2012"), q("1"), q("")},
         CreateResult::Incomplete},
        {"letters in year",
         {q("n"), q("a"), q("c"), q("20x2"), q("1"), q("4")},
         CreateResult::BadYear},
        {"short year", {q("n"), q("a"), q("c"), q("212"), q("1"), q("4")}, CreateResult::BadYear},
        {"long year", {q("n"), q("a"), q("c"), q("20121"), q("1"), q("4")}, CreateResult::BadYear},
        {"slash",
         {q("n"), q("a/b"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"backslash",
         {q("n"), q("a\\b"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"dot dot",
         {q("n"), q(".."), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"star",
         {q("n"), q("a*"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"colon",
         {q("n"), q("c:a"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"Windows device",
         {q("n"), q("CON"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"device in lower case",
         {q("n"), q("nul"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"device with extension",
         {q("n"), q("Aux.db"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"serial port",
         {q("n"), q("com1"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"printer port",
         {q("n"), q("LPT9.txt"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::BadDatabaseName},
        {"same name after trim",
         {q(" 测试账套 "), q("b"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::Duplicate},
        {"same database",
         {q("另一个"), q(" test"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::Duplicate},
        {"unlisted file",
         {q("另一个"), q("stray"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::FileExists},
        {"the index itself",
         {q("另一个"), q("index"), q("c"), q("2012"), q("1"), q("4")},
         CreateResult::FileExists},
    };
    for (const RefusedCase &c : cases) {
        // The label is streamed into the failure so that a failing case is named.
        EXPECT_EQ(create(c.request), c.expected) << c.label;
        // message with only the result must have text for every refusal kind, so the creation
        // window always has something to show.
        EXPECT_FALSE(AccountSetCreator::message(c.expected).isEmpty());
    }
    // The fixture's single row is still the only one, whatever the refusals were.
    EXPECT_EQ(accountSets(), 1);
    ASSERT_TRUE(stray.open(QIODevice::ReadOnly));
    // The stray file still holds exactly what was written before the cases ran.
    EXPECT_EQ(stray.readAll(), QByteArray("someone's books"));
    // "a" is the database name in most cases. Its missing file shows that the requests were
    // refused before any file was made.
    EXPECT_FALSE(QFileInfo::exists(m_directory->root() + QStringLiteral("/a.db")));
}

// Names that only begin like a device are ordinary files on Windows too.
TEST(AccountSetCreatorNames, DeviceNamesOnlyWhenWhole) {
    // Only a whole name, or the part before the first dot, that equals a device counts. So
    // "com10", "nul1" and "lpt" are plain files, while "lpt1.db", "aux.backup" and "conin$" are
    // not.
    for (const char *name : {"console", "com10", "nul1", "lpt", "账套con", "auxiliary.db"})
        EXPECT_TRUE(AccountSetCreator::isPlainFileName(QString::fromUtf8(name))) << name;
    for (const char *name : {"con", "PRN", "aux.backup", "Com9", "lpt1.db", "conin$"})
        EXPECT_FALSE(AccountSetCreator::isPlainFileName(QString::fromUtf8(name))) << name;
}

TEST_F(AccountSetCreatorTest, MissingTemplateIsBuiltBeforeCopying) {
    // With the template gone, the creation must build it before copying. The built template's
    // single user shows up as exactly one row in the new books.
    QFile::remove(m_directory->templatePath());
    ASSERT_EQ(create({QStringLiteral("新账套"), QStringLiteral("new"), QStringLiteral("公司"),
                      QStringLiteral("2012"), QStringLiteral("1"), QStringLiteral("4")}),
              CreateResult::Created);
    // The new books are opened the way the program opens account sets, so the file must be usable
    // as one.
    auto db = schema::openAccountSet(m_directory->accountSetPath(QStringLiteral("new")));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 用户")).toInt(), 1);
}

// A valid request in which only the name and the database name can vary. Company, year 2012,
// period 1 and code length 4 stay fixed.
AccountSetCreator::Request newSet(const char *name = "新账套", const char *database = "new") {
    return {QString::fromUtf8(name), QString::fromUtf8(database), QStringLiteral("公司"),
            QStringLiteral("2012"),  QStringLiteral("1"),         QStringLiteral("4")};
}

// Files of the data folder other than the index, the template and the fixture's books.
QStringList filesBeside(const DataDirectory &directory) {
    // Lists only files, not folders, directly in the data root.
    QStringList names = QDir(directory.root()).entryList(QDir::Files);
    // Drops index.db, the template and everything starting with "test". What remains is what
    // creations left behind.
    names.removeIf([](const QString &name) {
        return name == QStringLiteral("index.db") || name.startsWith(QStringLiteral("template")) ||
               name.startsWith(QStringLiteral("test"));
    });
    return names;
}

// A kill or a full disk while the books are filled: nothing listed, no file that blocks the
// next try.
TEST_F(AccountSetCreatorTest, FailureWhileFillingLeavesNothingBehind) {
    AccountSetIndex index(*m_index);
    AccountSetCreator creator(*m_directory, index);
    // The filler throws as a full disk would, in the middle of filling the new books.
    const auto failing = [](Database &, const AccountSetInfo &) {
        throw DatabaseError(QStringLiteral("磁盘已满"));
    };
    // The DatabaseError passes through create instead of becoming a Result.
    EXPECT_THROW(creator.create(newSet(), failing), DatabaseError);
    EXPECT_EQ(accountSets(), 1);
    // No half-made file is left under the new name or any other, so nothing blocks a later try.
    EXPECT_EQ(filesBeside(*m_directory), QStringList());
    // The same request succeeds right after the failure, on the same creator.
    EXPECT_EQ(creator.create(newSet()), CreateResult::Created);
}

// An unlisted file of this program under the name, as a creation killed between naming and
// listing leaves it: recognised, and replaced only when the operator agrees.
TEST_F(AccountSetCreatorTest, LeftoverOfAnEarlierCreationIsReplacedOnlyWhenAsked) {
    // A copy of the template is this program's own books under the name "new" but is unlisted. A
    // creation killed before listing leaves exactly this, unlike the stray bytes that give
    // FileExists.
    ASSERT_TRUE(QFile::copy(m_directory->templatePath(),
                            m_directory->accountSetPath(QStringLiteral("new"))));
    AccountSetIndex index(*m_index);
    AccountSetCreator creator(*m_directory, index);
    // Without the operator's consent, the leftover is reported and nothing is listed.
    EXPECT_EQ(creator.create(newSet()), CreateResult::LeftoverFile);
    EXPECT_EQ(accountSets(), 1);
    // The third argument, true, allows the leftover to be replaced. The empty second argument
    // leaves out a filler.
    EXPECT_EQ(creator.create(newSet(), {}, true), CreateResult::Created);
    EXPECT_EQ(accountSets(), 2);
    // Only new.db remains, so the replaced leftover was not kept under another name.
    EXPECT_EQ(filesBeside(*m_directory), QStringList{QStringLiteral("new.db")});
}

// The second creation runs to its end while the first is still filling its books: the name is
// listed once, and the first finds it taken and leaves no file.
TEST_F(AccountSetCreatorTest, TwoCreationsOfOneNameListItOnce) {
    AccountSetIndex index(*m_index);
    // A second connection to the same index file, so each creation lists its row through its own
    // connection, as two programs would.
    Database otherIndex(m_index->path(), Database::OpenMode::Existing);
    AccountSetIndex secondIndex(otherIndex);
    CreateResult second{};
    // Runs a whole second creation of the same name while the first is in its fill step.
    const auto meanwhile = [&](Database &, const AccountSetInfo &) {
        second = AccountSetCreator(*m_directory, secondIndex).create(newSet());
    };
    // The first creation fills its books, then finds the name already listed and gives up with
    // Duplicate.
    EXPECT_EQ(AccountSetCreator(*m_directory, index).create(newSet(), meanwhile),
              CreateResult::Duplicate);
    EXPECT_EQ(second, CreateResult::Created);
    // The name appears in exactly one row, the second creation's.
    EXPECT_EQ(m_index->scalar(QStringLiteral("select count(*) from 账套 where 账套名称=?"),
                              {QStringLiteral("新账套")}),
              1);
    // Only one new.db remains, the listed one. The first creation left no file of its own and did
    // not remove the second's.
    EXPECT_EQ(filesBeside(*m_directory), QStringList{QStringLiteral("new.db")});
}

} // namespace
