// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"
#include "data/RowReader.h"
#include "data/Transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<Database>(m_dir.path() + QStringLiteral("/库 文件.db"),
                                          Database::OpenMode::CreateIfMissing);
        m_db->exec(QStringLiteral("create table 项目 (项目编码 TEXT, 项目名称 TEXT)"));
    }
    int rows() { return m_db->scalar(QStringLiteral("select count(*) from 项目")).toInt(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

TEST_F(DatabaseTest, ValuesWithQuotesAreStoredAndFoundAsTheyAre) {
    const QString name = QStringLiteral("张三's 公司'; drop table 项目; --");
    m_db->exec(QStringLiteral("insert into 项目 values (?, ?)"), {QStringLiteral("01"), name});
    EXPECT_EQ(m_db->scalar(QStringLiteral("select 项目编码 from 项目 where 项目名称=?"), {name}),
              QStringLiteral("01"));
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabaseTest, RowReaderReadsWhatTheQtConnectionWroteWithTheSameBinding) {
    m_db->exec(QStringLiteral("create table 行 (文字 TEXT, 金额 REAL, 编号 INTEGER)"));
    Transaction transaction(*m_db); // the reader shares the connection: it sees its own writes
    const QString text = QStringLiteral("张三's '; --");
    m_db->exec(QStringLiteral("insert into 行 values (?, ?, ?)"), {text, 1234.56, 7});
    m_db->exec(QStringLiteral("insert into 行 values (?, ?, ?)"), {QVariant(), QVariant(), 8});
    RowReader reader(*m_db,
                     QStringLiteral("select 文字, 金额, 编号 from 行 where 编号 >= ? and ? is null "
                                    "and ? = 1 order by 编号"),
                     {qlonglong(7), QVariant(), true});
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.text(0), text);
    EXPECT_DOUBLE_EQ(reader.number(1), 1234.56);
    EXPECT_EQ(reader.integer(2), 7);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.text(0), QString()) << "NULL reads empty";
    EXPECT_EQ(reader.number(1), 0);
    EXPECT_FALSE(reader.next());
    EXPECT_THROW(RowReader(*m_db, QStringLiteral("select nothing from 行"), {}), DatabaseError);
}

TEST_F(DatabaseTest, EmptyCodeIsStoredAsNull) {
    m_db->exec(QStringLiteral("insert into 项目 values (?, ?)"),
               {Database::textOrNull(QString()), Database::textOrNull(QStringLiteral("x"))});
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 项目 where 项目编码 is null")));
}

TEST_F(DatabaseTest, TransactionLeftWithoutCommitKeepsNothing) {
    try {
        Transaction transaction(*m_db);
        m_db->exec(QStringLiteral("insert into 项目 values ('1', 'a')"));
        m_db->exec(QStringLiteral("insert into 不存在的表 values (1)"));
        transaction.commit();
    } catch (const DatabaseError &) {
    }
    EXPECT_EQ(rows(), 0);
}

TEST_F(DatabaseTest, InnerTransactionRollsBackAloneAndOuterCommits) {
    Transaction outer(*m_db);
    m_db->exec(QStringLiteral("insert into 项目 values ('1', 'a')"));
    {
        Transaction inner(*m_db);
        m_db->exec(QStringLiteral("insert into 项目 values ('2', 'b')"));
    }
    outer.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabaseTest, BadStatementThrowsWithChineseMessage) {
    try {
        m_db->exec(QStringLiteral("select nothing from nowhere"));
        FAIL() << "no error";
    } catch (const DatabaseError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("数据库操作失败")));
    }
}

TEST_F(DatabaseTest, MissingFileIsNotCreatedWhenItMustExist) {
    const QString path = m_dir.path() + QStringLiteral("/没有.db");
    EXPECT_THROW(Database(path, Database::OpenMode::Existing), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace

namespace {

// Every way a libpq URI can carry a password, and the text a message shows of it.
TEST(ServerUriTest, PasswordsNeverShow) {
    const std::pair<const char *, const char *> cases[] = {
        {"postgresql://qorvan:secret@host/qorvan", "postgresql://qorvan@host/qorvan"},
        {"POSTGRESQL://qorvan:secret@host/qorvan", "POSTGRESQL://qorvan@host/qorvan"},
        {"Postgres://qorvan:se@cr@et@host:5433/db", "Postgres://qorvan@host:5433/db"},
        {"postgresql://qorvan@host/qorvan?password=secret",
         "postgresql://qorvan@host/qorvan?password=***"},
        {"postgresql://host/db?sslmode=require&PASSWORD=secret&application_name=x",
         "postgresql://host/db?sslmode=require&PASSWORD=***&application_name=x"},
        {"postgresql://host/db?passfile=/home/a/.pgpass", "postgresql://host/db?passfile=***"},
        {"postgresql://qorvan@host/qorvan", "postgresql://qorvan@host/qorvan"},
    };
    for (const auto &[uri, shown] : cases)
        EXPECT_EQ(Database::withoutPassword(QString::fromUtf8(uri)), QString::fromUtf8(shown))
            << uri;
}

TEST(ServerUriTest, ConnectionsGiveUpOnASilentServerUnlessTheUriSaysOtherwise) {
    const QString options =
        *Database::connectOptionsOf(QStringLiteral("postgresql://qorvan@host/qorvan"));
    for (const char *word : {"connect_timeout='10'", "keepalives='1'", "tcp_user_timeout='30000'"})
        EXPECT_TRUE(options.split(QLatin1Char(';')).contains(QString::fromUtf8(word))) << word;
    const QString own = *Database::connectOptionsOf(
        QStringLiteral("postgresql://qorvan@host/qorvan?tcp_user_timeout=5000"));
    EXPECT_EQ(own.count(QStringLiteral("tcp_user_timeout")), 1);
    EXPECT_TRUE(own.contains(QStringLiteral("tcp_user_timeout='5000'")));
}

} // namespace
