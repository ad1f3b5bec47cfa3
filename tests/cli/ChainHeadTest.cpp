// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "data/ChainWitness.h"
#include "data/OperationLog.h"
#include "login/DatabaseBackup.h"

#include <QFile>
#include <functional>

namespace {

// Runs verify and login on test books whose operation log is changed between runs, then checks the
// printed head and the witness file; headNow, witness and witnessed each open their source afresh,
// so they see what the last run or change left.
class ChainHeadTest : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        // A short log of a few entries; the file is then changed on connections of its own.
        for (const char *action : {"新增凭证", "修改凭证", "删除凭证"})
            OperationLog::append(*m_db, OperationLog::programOperator(), QString::fromUtf8(action),
                                 QStringLiteral("1 月 1 号"), QStringLiteral("测试"));
        // The fixture's connection closes here, so every later read or write, by a test or by the
        // in-process command line, opens the file itself.
        m_db.reset();
    }
    // No --user is passed, so verify runs without a login; extra words such as --head follow the
    // command name.
    Run verify(const QStringList &more = {}) {
        return cli(QStringList{QStringLiteral("--set"), QStringLiteral("测试账套"),
                               QStringLiteral("verify")} +
                   more);
    }
    // A new connection per call, so the head includes changes made on other connections; it closes
    // on return.
    OperationLogHead headNow() const {
        Database books(m_session.databasePath, Database::OpenMode::Existing);
        return OperationLog::head(books);
    }
    ChainWitness witness() const { return ChainWitness(ChainWitness::pathIn(m_directory->root())); }
    // A std::optional compared with a head is unequal when empty, so a set with nothing recorded
    // fails the comparisons below.
    std::optional<OperationLogHead> witnessed() const {
        return witness().seen(ChainWitness::localKey(m_session.accountSet.databaseName));
    }
};

// Rewrites the log from the entry at `from` (1 for the first) on as someone with an SQL tool
// and this program's hash would: each later entry's hashes recomputed, so the chain is whole.
void rechain(Database &books, int from) {
    const std::vector<OperationLogEntry> all = OperationLog::entries(books);
    // The first rewritten entry links to the entry before it: for from = 3 that is all[1], the
    // second entry's hash; for from = 1 it is an empty text.
    QString previous = from > 1 ? all[std::size_t(from) - 2].hash : QString();
    // Entries and rowids are paired by index, so both lists must come in the same order.
    QSqlQuery rows = books.exec(QStringLiteral("select rowid from 操作日志 order by rowid"));
    std::vector<qint64> rowids;
    while (rows.next())
        rowids.push_back(rows.value(0).toLongLong());
    for (std::size_t i = std::size_t(from) - 1; i < all.size(); ++i) {
        OperationLogEntry entry = all[i];
        // Set before hashOf runs, so the new hash is taken over the entry as it will be stored.
        entry.previousHash = previous;
        entry.hash = OperationLog::hashOf(entry);
        books.exec(QStringLiteral("update 操作日志 set 前哈希=?, 哈希=? where rowid=?"),
                   {entry.previousHash, entry.hash, rowids[i]});
        previous = entry.hash;
    }
}

TEST_F(ChainHeadTest, HeadIsPrintedAndTheWitnessMovesForward) {
    const OperationLogHead before = headNow();
    EXPECT_EQ(before.count, 4);
    const Run first = verify();
    ASSERT_EQ(first.status, 0) << first.err;
    // The bracketed part is count and full hash joined by a colon, the shape --head takes below.
    EXPECT_EQ(first.out, QStringLiteral("账套完好\n操作日志 4 条, 末条哈希 %1 (4:%2)\n")
                             .arg(OperationLogHead::shortHash(before.hash), before.hash));
    EXPECT_EQ(witnessed(), before);
    // Kept like the files of books: never readable by other users.
    EXPECT_FALSE(QFile::permissions(ChainWitness::pathIn(m_directory->root())) &
                 (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup));

    {
        // Appended inside a block, so this connection closes before the next verify opens the
        // file.
        Database books(m_session.databasePath, Database::OpenMode::Existing);
        OperationLog::append(books, OperationLog::programOperator(), QStringLiteral("结账"),
                             QStringLiteral("1 月"), QString());
    }
    const OperationLogHead grown = headNow();
    EXPECT_EQ(verify().status, 0);
    EXPECT_EQ(witnessed(), grown);
    // A head given back, old or present, is still held.
    EXPECT_EQ(verify({QStringLiteral("--head"), before.machineText()}).status, 0);
    EXPECT_EQ(verify({QStringLiteral("--head"), grown.machineText()}).status, 0);
    // The made-up head 4:xyz exits 2, unlike the 1 that an unheld witnessed head gives below.
    EXPECT_EQ(verify({QStringLiteral("--head"), QStringLiteral("4:xyz")}).status, 2);
}

// Login through the report moves the witness to the present head and prints it on stderr, in
// machine form and as the counted line.
TEST_F(ChainHeadTest, LoginMovesTheWitnessAndTheReportPrintsTheHead) {
    const Run report = cli(asUser(QStringLiteral("超级管理员"),
                                  {QStringLiteral("report"), QStringLiteral("operation-log")}));
    ASSERT_EQ(report.status, 0) << report.err;
    const OperationLogHead head = headNow();
    EXPECT_EQ(witnessed(), head);
    EXPECT_TRUE(report.err.contains(head.machineText())) << report.err;
    EXPECT_TRUE(report.err.contains(QStringLiteral("操作日志 4 条, 末条哈希 "))) << report.err;
}

// Each change leaves a chain that checks whole on its own; what the desk saw, and the head
// written down, name it.
TEST_F(ChainHeadTest, ShortenedOrRebuiltLogIsNamed) {
    const QString path = m_session.databasePath;
    // A copy of the unchanged books; each case restores from it, so the changes never build on one
    // another.
    QFile::copy(path, path + QStringLiteral(".sound"));
    const struct {
        const char *label;
        std::function<void(Database &)> change;
    } cases[] = {
        {"last entry deleted",
         [](Database &books) {
             books.exec(QStringLiteral(
                 "delete from 操作日志 where rowid=(select max(rowid) from 操作日志)"));
         }},
        {"an entry changed and every later hash recomputed",
         [](Database &books) {
             books.exec(QStringLiteral("update 操作日志 set 内容='别的' where rowid=(select "
                                       "min(rowid) from 操作日志 where 操作='修改凭证')"));
             // Rewrites the hashes from the third entry on, so the altered log still checks whole.
             rechain(books, 3);
         }},
        {"the whole log deleted and begun afresh, longer",
         [](Database &books) {
             books.exec(QStringLiteral("delete from 操作日志"));
             // Six new entries: the rebuilt log is longer than the witnessed four.
             for (int i = 0; i < 6; ++i)
                 OperationLog::append(books, OperationLog::programOperator(),
                                      QStringLiteral("新增凭证"), QString::number(i), QString());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // QFile::copy does not overwrite an existing file, so the changed books go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(path + QStringLiteral(".sound"), path));
        ASSERT_EQ(verify().status, 0);
        const OperationLogHead seen = headNow();
        ASSERT_EQ(witnessed(), seen);
        {
            Database books(path, Database::OpenMode::Existing);
            c.change(books);
            EXPECT_TRUE(OperationLog::chainProblems(books).isEmpty());
        }
        const Run run = verify();
        // The refusal status 1, not the usage status 2.
        EXPECT_EQ(run.status, 1);
        // The flag is true for the head the local witness holds and false for one given with
        // --head, as the run below shows.
        EXPECT_TRUE(run.err.contains(ChainWitness::mismatch(seen, true))) << run.err;
        // Every case is named at the fourth entry, the witnessed count, whether the log is now
        // shorter, rewritten or longer.
        EXPECT_TRUE(run.err.contains(QStringLiteral("操作日志在第 4 条处与本机记录不符")))
            << run.err;
        // The witness keeps what it saw.
        EXPECT_EQ(witnessed(), seen);

        // Another desk, with no witness of its own, is given the head off a backup or form.
        QFile::remove(ChainWitness::pathIn(m_directory->root()));
        const Run given = verify({QStringLiteral("--head"), seen.machineText()});
        EXPECT_EQ(given.status, 1);
        EXPECT_TRUE(given.err.contains(ChainWitness::mismatch(seen, false))) << given.err;
    }
}

// The report still exits 0 but warns on stderr, and the witness keeps the longer head instead of
// moving back.
TEST_F(ChainHeadTest, LoginWarnsOfALogThatNoLongerHoldsTheWitness) {
    ASSERT_EQ(verify().status, 0);
    const OperationLogHead seen = headNow();
    {
        Database books(m_session.databasePath, Database::OpenMode::Existing);
        books.exec(
            QStringLiteral("delete from 操作日志 where rowid=(select max(rowid) from 操作日志)"));
    }
    const Run report = cli(asUser(QStringLiteral("超级管理员"),
                                  {QStringLiteral("report"), QStringLiteral("operation-log")}));
    EXPECT_EQ(report.status, 0);
    EXPECT_TRUE(report.err.contains(ChainWitness::mismatch(seen, true))) << report.err;
    EXPECT_EQ(witnessed(), seen);
}

TEST_F(ChainHeadTest, HeadBesideABackupNamesALogShortenedSince) {
    const QString folder = m_dir.path() + QStringLiteral("/备份");
    // The backup writes test.head.txt beside it, holding the head as it was before the log is
    // shortened.
    ASSERT_TRUE(DatabaseBackup(*m_directory, {folder}).run(QStringLiteral("test")).complete());
    const auto backedUp = headFile::read(folder + QStringLiteral("/test.head.txt"));
    ASSERT_TRUE(backedUp);
    EXPECT_EQ(*backedUp, headNow());
    {
        Database books(m_session.databasePath, Database::OpenMode::Existing);
        books.exec(
            QStringLiteral("delete from 操作日志 where rowid=(select max(rowid) from 操作日志)"));
    }
    // The backed-up head is given with --head, so the mismatch is reported in its given-head form.
    const Run run = verify({QStringLiteral("--head"), backedUp->machineText()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(ChainWitness::mismatch(*backedUp, false))) << run.err;
}

} // namespace
