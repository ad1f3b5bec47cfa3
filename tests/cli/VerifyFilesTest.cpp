// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "cli/CliVerify.h"
#include "data/DatabaseCheck.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class VerifyFilesTest : public CliFixture {
protected:
    Run verify() {
        return cli({QStringLiteral("--set"), QStringLiteral("测试账套"), QStringLiteral("verify")});
    }
    QString journalPath() const { return m_session.databasePath + QStringLiteral("-journal"); }
};

// What verify says of books whose file was changed with another tool, looked at before any
// opening could migrate or recreate what is missing.
TEST_F(VerifyFilesTest, NamesFilesThatAreNotWholeBooks) {
    m_db.reset();
    const QString path = m_session.databasePath;
    const QByteArray sound = bytesOf(path);
    const auto onBooks = [&](const QStringList &statements) {
        return [&, statements] {
            Database books(path, Database::OpenMode::Existing);
            for (const QString &sql : statements)
                books.exec(sql);
        };
    };
    const struct {
        const char *label;
        std::function<void()> change;
        const char *says;
    } cases[] = {
        {"empty file", [&] { writeBytes(path, {}); }, "账套文件是空的"},
        {"another program's database",
         [&] {
             QFile::remove(path);
             Database(path, Database::OpenMode::CreateIfMissing)
                 .exec(QStringLiteral("create table t(x)"));
         },
         "不是本程序的账套"},
        {"log dropped", onBooks({QStringLiteral("drop table 操作日志")}), "缺少表 操作日志"},
        {"posting chain dropped", onBooks({QStringLiteral("drop table 记账哈希")}),
         "缺少表 记账哈希"},
        {"both dropped",
         onBooks({QStringLiteral("drop table 操作日志"), QStringLiteral("drop table 记账哈希")}),
         "缺少表 操作日志\n缺少表 记账哈希"},
        {"version set lower", onBooks({QStringLiteral("pragma user_version = 6")}),
         "账套版本号被改低: 版本号为 6, 账套中却已有版本 7 起才有的操作日志"},
        {"column dropped", onBooks({QStringLiteral("alter table 凭证 drop column 审核编号")}),
         "表 凭证 缺少列 审核编号"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(path, sound);
        c.change();
        const Run run = verify();
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err;
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
    }
    writeBytes(path, sound);
    EXPECT_EQ(verify().status, 0);
}

// Opening the books would migrate a lowered version (starting the log afresh, adopting
// postings) or run without its log: it refuses instead, and says why.
TEST_F(VerifyFilesTest, OpeningRefusesBooksWhoseVersionDisagreesWithTheirTables) {
    const struct {
        const char *label;
        const char *sql;
        const char *says;
    } cases[] = {
        {"log dropped", "drop table 操作日志", "缺少表 操作日志"},
        {"version set lower", "pragma user_version = 6", "账套版本号被改低"},
    };
    m_db.reset();
    const QByteArray sound = bytesOf(m_session.databasePath);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(m_session.databasePath, sound);
        Database(m_session.databasePath, Database::OpenMode::Existing)
            .exec(QString::fromUtf8(c.sql));
        const QByteArray changed = bytesOf(m_session.databasePath);
        try {
            schema::openAccountSet(m_session.databasePath);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("在本程序之外被改动过")))
                << error.message();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says))) << error.message();
        }
        EXPECT_EQ(bytesOf(m_session.databasePath), changed) << "nothing migrated";
    }
}

// A command killed in the middle of a write leaves the file half written with its journal
// beside it. Verify checks a rolled-back copy, calls the books sound and leaves the file as
// it is for the next opening to roll back.
TEST_F(VerifyFilesTest, CutOffCommandIsNotDamage) {
    const QString path = m_session.databasePath;
    const int vouchers = m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt();
    m_db.reset();
    const QByteArray before = bytesOf(path);
    const QString crash = m_dir.path() + QStringLiteral("/中断");
    ASSERT_TRUE(QDir().mkpath(crash));
    {
        // A small cache makes SQLite write changed pages into the file before the commit;
        // the file and its journal are copied as a killed process would leave them.
        Database writer(path, Database::OpenMode::Existing);
        writer.exec(QStringLiteral("pragma cache_size = 10"));
        Transaction transaction(writer);
        for (int number = 1; number <= 2000; ++number)
            writer.exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                       "借方金额) values (?, '2012-01-05', ?, '1002', 100)"),
                        {number, QString(40, QChar(u'收'))});
        ASSERT_TRUE(QFile::copy(path, crash + QStringLiteral("/books.db")));
        ASSERT_TRUE(QFile::copy(journalPath(), crash + QStringLiteral("/books.db-journal")));
    }
    ASSERT_FALSE(QFile::exists(journalPath()));
    writeBytes(path, bytesOf(crash + QStringLiteral("/books.db")));
    writeBytes(journalPath(), bytesOf(crash + QStringLiteral("/books.db-journal")));
    const QByteArray crashed = bytesOf(path);
    const QByteArray journal = bytesOf(journalPath());
    ASSERT_NE(crashed, before) << "the file holds part of the cut-off write";

    const Run run = verify();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << run.err;
    EXPECT_EQ(bytesOf(path), crashed);
    EXPECT_EQ(bytesOf(journalPath()), journal);

    // Opening the books, as logging in does, rolls the cut-off write back.
    const auto opened = schema::openAccountSet(path);
    EXPECT_EQ(opened->scalar(QStringLiteral("select count(*) from 凭证")), vouchers);
    EXPECT_FALSE(QFile::exists(journalPath()));
    // The rolled-back copy verify checked is these books.
    const QString sound =
        QStringLiteral("账套完好\n") + CliVerify::headLine(OperationLog::head(*opened)) + '\n';
    EXPECT_EQ(run.out, DatabaseCheck::interruptedText() + '\n' + sound);
    EXPECT_EQ(verify().out, sound);
}

} // namespace
