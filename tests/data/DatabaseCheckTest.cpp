// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseCheck.h"
#include "data/BackgroundDatabaseCheck.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Transaction.h"
#include "support/DamagedFile.h"
#include "support/TestBooks.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <memory>

namespace {

class DatabaseCheckTest : public TestBooks {
protected:
    // A copy of books holding vouchers, with an index page of 凭证 overwritten.
    QString damagedCopy() {
        Transaction transaction(*m_db);
        for (int number = 1; number <= 300; ++number)
            m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                      "借方金额) values (?, '2012-01-05', '收款', '1002', 100)"),
                       {number});
        transaction.commit();
        const QString copy = m_dir.path() + QStringLiteral("/损坏.db");
        EXPECT_TRUE(QFile::copy(m_session.databasePath, copy));
        overwriteIndexPage(copy, QStringLiteral("凭证"));
        return copy;
    }
    QString write(const QString &name, const QByteArray &bytes) {
        return writeTestFile(m_dir.path(), name, bytes);
    }
};

TEST_F(DatabaseCheckTest, SoundBooksPassDamagedFilesAreNamed) {
    const DatabaseCheck::Result sound = DatabaseCheck::quickCheck(m_session.databasePath);
    EXPECT_TRUE(sound.ok()) << sound.problems.join('\n').toStdString();
    EXPECT_EQ(sound.message(), QStringLiteral("账套完好"));

    const struct {
        const char *label;
        QString path;
        const char *says; // in the problems
    } cases[] = {
        {"index page overwritten", damagedCopy(), "Page"},
        {"not a database", write(QStringLiteral("文本.db"), QByteArray(8192, 'x')), "无法读取"},
        {"missing", m_dir.path() + QStringLiteral("/没有.db"), "找不到文件"},
        {"empty", write(QStringLiteral("空.db"), QByteArray()), "账套文件是空的"},
    };
    for (const auto &c : cases) {
        const DatabaseCheck::Result checked = DatabaseCheck::quickCheck(c.path);
        EXPECT_FALSE(checked.ok()) << c.label;
        EXPECT_TRUE(checked.problems.join('\n').contains(QString::fromUtf8(c.says)))
            << c.label << ": " << checked.problems.join('\n').toStdString();
        EXPECT_TRUE(checked.message().startsWith(
            QStringLiteral("账套文件 %1 已损坏").arg(QDir::toNativeSeparators(c.path))))
            << checked.message().toStdString();
    }
    // The check changes nothing: the sound file is as it was.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(), 300);
}

TEST_F(DatabaseCheckTest, CancelledCheckReportsNoVerdict) {
    DatabaseCheck check(damagedCopy());
    check.cancel();
    const DatabaseCheck::Result result = check.run();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.problems.isEmpty());
    EXPECT_FALSE(result.ok());
}

// The check runs on a thread of its own and its result arrives on the thread that started it.
TEST_F(DatabaseCheckTest, BackgroundCheckReportsOnTheStartingThread) {
    BackgroundDatabaseCheck check(damagedCopy());
    QThread *deliveredOn = nullptr;
    DatabaseCheck::Result delivered;
    QObject::connect(&check, &BackgroundDatabaseCheck::finished,
                     [&](const DatabaseCheck::Result &result) {
                         deliveredOn = QThread::currentThread();
                         delivered = result;
                     });
    QSignalSpy finished(&check, &BackgroundDatabaseCheck::finished);
    check.start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_FALSE(delivered.ok());
    EXPECT_FALSE(delivered.problems.isEmpty());
}

// The check that runs when the desktop program opens books names tables dropped behind it.
TEST_F(DatabaseCheckTest, BackgroundCheckNamesMissingTables) {
    m_db->exec(QStringLiteral("drop table 记账哈希"));
    BackgroundDatabaseCheck check(m_session.databasePath, m_session.accountSet.startYear);
    QSignalSpy finished(&check, &BackgroundDatabaseCheck::finished);
    QSignalSpy recordsChanged(&check, &BackgroundDatabaseCheck::recordsChanged);
    check.start();
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(recordsChanged.size(), 1);
    EXPECT_EQ(recordsChanged.at(0).at(0).toStringList(), QStringList{"缺少表 记账哈希"});
}

// A check that cannot run says why, as the connection itself would, and gives no verdict.
TEST_F(DatabaseCheckTest, BackgroundCheckThatCannotRunReportsWhy) {
    const struct {
        const char *label;
        const char *uri;
    } cases[] = {
        {"not a server address", "不是地址"},
        {"no server behind the socket", "postgresql://nobody@/books?host=/nonexistent-socket-dir"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString uri = QString::fromUtf8(c.uri);
        QString expected;
        try {
            Database::connectServer(uri, QStringLiteral("books"));
        } catch (const DatabaseError &error) {
            expected = error.message();
        }
        ASSERT_FALSE(expected.isEmpty());
        std::unique_ptr<BackgroundDatabaseCheck> check(BackgroundDatabaseCheck::forServer(
            uri, QStringLiteral("books"), m_session.accountSet.startYear, nullptr));
        QSignalSpy failed(check.get(), &BackgroundDatabaseCheck::failed);
        QSignalSpy finished(check.get(), &BackgroundDatabaseCheck::finished);
        check->start();
        ASSERT_TRUE(failed.wait(30000));
        EXPECT_EQ(failed.at(0).at(0).toString(), expected);
        EXPECT_EQ(finished.size(), 0);
    }
}

// Destroyed while it runs (the program closes at once), the check stops and nothing follows;
// the same check kept alive reports, so the silence is the destruction's.
TEST_F(DatabaseCheckTest, BackgroundCheckDestroyedWhileRunningStops) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed);
        int reported = 0;
        auto check = std::make_unique<BackgroundDatabaseCheck>(m_session.databasePath);
        QObject::connect(check.get(), &BackgroundDatabaseCheck::finished, [&] { ++reported; });
        QObject::connect(check.get(), &BackgroundDatabaseCheck::failed, [&] { ++reported; });
        QSignalSpy finished(check.get(), &BackgroundDatabaseCheck::finished);
        check->start();
        if (destroyed) {
            check.reset();
            QCoreApplication::processEvents();
        } else {
            ASSERT_TRUE(finished.wait(30000));
        }
        EXPECT_EQ(reported, destroyed ? 0 : 1);
    }
}

} // namespace
