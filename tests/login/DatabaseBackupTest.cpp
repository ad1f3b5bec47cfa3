// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/DatabaseBackup.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "support/DamagedFile.h"
#include "support/TestBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Fixture over the shared test books; backups go into folders in the temporary folder, outside the
// data directory.
class DatabaseBackupTest : public TestBooks {
protected:
    QString folder(const char *name) { return m_dir.path() + QLatin1Char('/') + name; }
    // Backs up the account set with the given database name, "test" by default, into every listed
    // folder.
    DatabaseBackup::Report backUp(const QStringList &folders,
                                  const QString &databaseName = QStringLiteral("test")) {
        return DatabaseBackup(*m_directory, folders).run(databaseName);
    }
    void addProject(Database &db, const QString &code) {
        db.exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?, '备份测试')"),
                {code});
    }
    // The project codes of a backup copy, opened as the program opens account sets.
    static QStringList projects(const QString &path) {
        auto db = schema::openAccountSet(path);
        QStringList codes;
        QSqlQuery query = db->exec(QStringLiteral("select 项目编码 from 项目 order by 项目编码"));
        while (query.next())
            codes << query.value(0).toString();
        return codes;
    }
    // Counts the account sets listed in a backed-up index.
    static int accountSetsListed(const QString &indexPath) {
        auto db = schema::openIndex(indexPath);
        return db->scalar(QStringLiteral("select count(*) from 账套")).toInt();
    }
};

// P1 is committed, and P2 is added inside a transaction that is still open while the backup runs.
TEST_F(DatabaseBackupTest, WritesConsistentCopiesIntoEveryFolder) {
    addProject(*m_db, QStringLiteral("P1"));
    // An unfinished change of the open books must not reach the copy.
    Transaction pending(*m_db);
    addProject(*m_db, QStringLiteral("P2"));

    // The parent folders a, b and c do not exist yet and must be created by the backup.
    const QStringList folders = {folder("a/mybake"), folder("b/mybake"), folder("c/mybake")};
    const DatabaseBackup::Report report = backUp(folders);
    EXPECT_TRUE(report.complete());
    ASSERT_EQ(report.folders.size(), 3u);
    const QString message = report.message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("备份数据成功"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("test.db 和 index.db 已写入")));
    for (const QString &f : folders) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(f)));
        EXPECT_EQ(projects(f + QStringLiteral("/test.db")), QStringList{QStringLiteral("P1")});
        EXPECT_EQ(accountSetsListed(f + QStringLiteral("/index.db")), 1);
        // Each folder holds exactly the books, the index and the books' head, with no temporary
        // files.
        EXPECT_EQ(QDir(f).entryList(QDir::Files),
                  (QStringList{QStringLiteral("index.db"), QStringLiteral("test.db"),
                               QStringLiteral("test.head.txt")}));
        // The head of the copy's log beside it, for verify --head.
        Database copy(f + QStringLiteral("/test.db"), Database::OpenMode::Existing);
        // The head beside the copy equals the head of the copy's own log, and the log is not
        // empty.
        EXPECT_EQ(headFile::read(f + QStringLiteral("/test.head.txt")), OperationLog::head(copy));
        EXPECT_GT(OperationLog::head(copy).count, 0);
    }
    // The open books carry on as before.
    pending.commit();
    EXPECT_EQ(projects(m_session.databasePath),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
}

// The first two runs leave copies of "second" and "test" in both folders. The third run then
// replaces test.db and index.db.
TEST_F(DatabaseBackupTest, ReplacesTheEarlierCopyAndKeepsOtherAccountSets) {
    const QStringList folders = {folder("a/mybake"), folder("b/mybake")};
    createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
    ASSERT_TRUE(backUp(folders, QStringLiteral("second")).complete());
    ASSERT_TRUE(backUp(folders).complete());
    addProject(*m_db, QStringLiteral("新"));
    createAccountSet(QStringLiteral("第三账套"), QStringLiteral("third"));

    ASSERT_TRUE(backUp(folders).complete());
    for (const QString &f : folders) {
        SCOPED_TRACE(f.toStdString());
        // The copy holds the project added after the second run, so the earlier copy was replaced.
        EXPECT_EQ(projects(f + QStringLiteral("/test.db")), QStringList{QStringLiteral("新")});
        // The index is copied anew, so it lists the third account set created after the earlier
        // runs.
        EXPECT_EQ(accountSetsListed(f + QStringLiteral("/index.db")), 3);
        // The copy of the other account set, written by the first run, is kept.
        EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("/second.db")));
        // No half-written leftovers: the two sets' copies and heads, and the index.
        EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 5);
    }
}

TEST_F(DatabaseBackupTest, FoldersThatCannotBeWrittenAreReportedByName) {
    // Refusals that hold also for root: a file where a folder should be, a folder where
    // the copy should be, and the data directory itself.
    QFile blocker(folder("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder named test.db sits where the copy would go in "taken/mybake".
    ASSERT_TRUE(QDir().mkpath(folder("taken/mybake/test.db")));
    const QString good = folder("good/mybake");
    const std::vector<std::pair<QString, QString>> bad = {
        {folder("blocker/mybake"), QStringLiteral("无法创建文件夹")},
        {folder("taken/mybake"), QStringLiteral("无法替换")},
        {m_directory->root(), QStringLiteral("数据目录本身")},
    };
    QStringList folders{good};
    for (const auto &[path, reason] : bad)
        folders << path;

    // The report keeps the order of the folders given: the good folder first, then the three bad
    // ones.
    const DatabaseBackup::Report report = backUp(folders);
    EXPECT_FALSE(report.complete());
    ASSERT_EQ(report.folders.size(), 4u);
    EXPECT_TRUE(report.folders[0].written());
    const QString message = report.message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("备份没有全部完成"))) << message.toStdString();
    // In the message, written folders come before this phrase and failed ones after it, as the
    // index comparisons below check.
    const qsizetype failedPart = message.indexOf(QStringLiteral("以下文件夹没有写入"));
    ASSERT_GT(failedPart, 0);
    EXPECT_LT(message.indexOf(QDir::toNativeSeparators(good)), failedPart);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i].first.toStdString());
        EXPECT_FALSE(report.folders[i + 1].written());
        // Each failure gives a reason that names its cause: the folder could not be made, the copy
        // could not be replaced, or the folder is the data directory itself.
        EXPECT_TRUE(report.folders[i + 1].error.contains(bad[i].second))
            << report.folders[i + 1].error.toStdString();
        EXPECT_GT(message.indexOf(QDir::toNativeSeparators(bad[i].first)), failedPart);
    }
    // What did work is there, and nothing was left half-written in the folders that failed.
    EXPECT_EQ(projects(good + QStringLiteral("/test.db")), QStringList{});
    EXPECT_TRUE(QFileInfo(folder("taken/mybake/test.db")).isDir());
    // No leftover ".part" file remains where the replacement failed.
    EXPECT_FALSE(QFileInfo::exists(folder("taken/mybake/test.db.part")));
    // The books in the data directory are untouched.
    EXPECT_EQ(m_index->scalar(QStringLiteral("select count(*) from 账套")).toInt(), 1);

    // When every folder fails, the message starts with the failure text and never claims anything
    // was written.
    const DatabaseBackup::Report none = backUp({folder("blocker/mybake")});
    EXPECT_TRUE(none.message().startsWith(QStringLiteral("备份失败")))
        << none.message().toStdString();
    EXPECT_FALSE(none.message().contains(QStringLiteral("已写入")));
}

// A damaged file is not copied: its copy would replace the last sound backup.
TEST_F(DatabaseBackupTest, DamagedBooksAreNotBackedUpOverASoundCopy) {
    addProject(*m_db, QStringLiteral("完好"));
    // Fifty vouchers are added before the first, sound backup.
    for (int number = 1; number <= 50; ++number)
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码) values "
                                  "(?, '2012-01-05', '1002')"),
                   {number});
    const QStringList folders = {folder("a/mybake")};
    ASSERT_TRUE(backUp(folders).complete());

    // The open books are released before their file is damaged on disk.
    m_db.reset();
    overwriteIndexPage(m_session.databasePath, QStringLiteral("凭证"));
    const DatabaseBackup::Report report = backUp(folders);
    EXPECT_FALSE(report.complete());
    // Damaged books are refused before any folder is tried, so the report lists no folders. The
    // message names the damaged file's native path.
    EXPECT_TRUE(report.folders.empty());
    EXPECT_TRUE(report.message().startsWith(
        QStringLiteral("没有备份: 以免损坏的文件替换以前完好的备份。\n\n账套文件 %1 已损坏:")
            .arg(QDir::toNativeSeparators(m_session.databasePath))))
        << report.message().toStdString();
    // The earlier sound copy is still in place and passes the quick check.
    EXPECT_EQ(projects(folder("a/mybake/test.db")), QStringList{QStringLiteral("完好")});
    EXPECT_TRUE(DatabaseCheck::quickCheck(folder("a/mybake/test.db")).ok());
}

TEST_F(DatabaseBackupTest, SameFolderTwiceIsWrittenOnce) {
    // A trailing slash and "x/.." lead to the same folder, so the three spellings count as one.
    const DatabaseBackup::Report report =
        backUp({folder("a/mybake"), folder("a/mybake/"), folder("a/x/../mybake")});
    EXPECT_TRUE(report.complete());
    EXPECT_EQ(report.folders.size(), 1u);
}

TEST_F(DatabaseBackupTest, UsualFoldersAreBesideTheDataWorkingFolderAndHome) {
    // The folders are root/mybake, then mybake beside the working folder with the path cleaned,
    // and, off Windows, exactly one more: mybake in the home folder.
    const QStringList folders = DatabaseBackup::defaultFolders(*m_directory);
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders[0], m_directory->root() + QStringLiteral("/mybake"));
    EXPECT_EQ(folders[1], QDir::cleanPath(QDir::currentPath() + QStringLiteral("/../mybake")));
#ifndef Q_OS_WIN
    EXPECT_EQ(folders,
              (QStringList{folders[0], folders[1], QDir::homePath() + QStringLiteral("/mybake")}));
#endif
}

} // namespace
