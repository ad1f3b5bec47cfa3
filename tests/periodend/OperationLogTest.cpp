// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/OperationLog.h"
#include "../voucher/VoucherFixture.h"
#include "data/PostingChain.h"
#include "data/Transaction.h"
#include "periodend/BatchMarking.h"
#include "periodend/PeriodClosing.h"
#include "voucher/VoucherMarks.h"

#include <functional>

namespace {

// Fixture over the voucher books whose helpers read back the operation log by entry index, so each
// check sees only the entries its own step wrote.
class OperationLogTest : public VoucherFixture {
protected:
    // "操作|对象" of every entry written since `from` (an entry count).
    QStringList entriesAfter(size_t from) {
        // Walks the full entry list from index `from` to the end; a `from` at or past the size
        // gives an empty list, which a step that logs nothing is expected to produce.
        QStringList written;
        const auto all = OperationLog::entries(*m_db);
        for (size_t i = from; i < all.size(); ++i)
            written << all[i].action + QLatin1Char('|') + all[i].object;
        return written;
    }
    // Taken before a step and passed to entriesAfter, so the comparison covers exactly the entries
    // written by that step.
    size_t entryCount() { return OperationLog::entries(*m_db).size(); }
    // Built anew on each call over the shared database and session, so a session change such as
    // currentPeriod is seen by the next call.
    VoucherMarks marks() { return VoucherMarks(*m_db, m_session); }
    const QDate january = QDate(2012, 1, 5);
    // The voucher the "save" case creates, which the entries name as "1 月 1 号".
    const VoucherKey first{1, 1};
};

// The cases run in order on one set of books and each relies on the state the earlier ones left:
// the voucher must exist before it is changed, and closing follows the batch posting and auditing.
TEST_F(OperationLogTest, EachChangeWritesItsEntry) {
    // `expected` is the whole list of entries a step writes, so a missing entry or an extra one
    // both fail the case.
    struct Case {
        const char *name;
        std::function<void()> change;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"save", [&] { saveSimple(1, january); }, {"保存凭证|1 月 1 号"}},
        {"change",
         [&] {
             // A gtest ASSERT inside the lambda returns only from the lambda, so a failed save is
             // reported and the loop then goes on to the next case.
             Voucher voucher = *store().load(first);
             voucher.lines[0].summary = QStringLiteral("改过");
             voucher.lines[1].summary = QStringLiteral("改过");
             ASSERT_EQ(store().save(voucher, first).result, VoucherStore::SaveResult::Saved);
         },
         {"修改凭证|1 月 1 号"}},
        {"post", [&] { marks().post(first); }, {"记账|1 月 1 号"}},
        {"audit", [&] { marks().audit(first); }, {"审核|1 月 1 号"}},
        {"unaudit", [&] { marks().cancelAudit(first); }, {"取消审核|1 月 1 号"}},
        {"unpost", [&] { marks().cancelPosting(first); }, {"取消记账|1 月 1 号"}},
        {"batch post",
         [&] { BatchMarking(*m_db, m_session).run(BatchMarking::Command::Post); },
         {"批量记账|1 月"}},
        {"batch audit",
         [&] { BatchMarking(*m_db, m_session).run(BatchMarking::Command::Audit); },
         {"批量审核|1 月"}},
        {"close", [&] { PeriodClosing(*m_db, m_session).close(); }, {"结账|1 月"}},
        {"reopen",
         [&] {
             // Cancelling is run from period 2, where closing January left the books, and period 1
             // is restored so the later batch cases work on January again; the entry still names
             // "1 月".
             m_session.currentPeriod = 2;
             PeriodClosing(*m_db, m_session).cancel();
             m_session.currentPeriod = 1;
         },
         {"取消结账|1 月"}},
        {"batch unaudit",
         [&] { BatchMarking(*m_db, m_session).run(BatchMarking::Command::CancelAudit); },
         {"批量取消审核|1 月"}},
        {"batch unpost",
         [&] { BatchMarking(*m_db, m_session).run(BatchMarking::Command::CancelPosting); },
         {"批量取消记账|1 月"}},
        {"delete", [&] { store().remove(first); }, {"删除凭证|1 月 1 号"}},
    };
    for (const Case &c : cases) {
        const size_t before = entryCount();
        c.change();
        // The case name is streamed into the failure message, so a mismatch says which step wrote
        // the wrong entries.
        EXPECT_EQ(entriesAfter(before), c.expected) << c.name;
    }
    // After every kind of change, the log as a whole must still pass its chain check.
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList());
}

TEST_F(OperationLogTest, EntryRecordsOperatorAndLinesBeforeAndAfter) {
    // Voucher 1 starts with two 100.00 lines, on 1002 debit and 5001 credit, which become the "原"
    // half of the entry.
    saveSimple(1, january, QStringLiteral("100"));
    Voucher voucher = *store().load(first);
    // The new amount 6712589.21 appears in the entry digit-grouped as "6,712,589.21", so the test
    // also pins the amount format.
    voucher.lines = {debitLine(QStringLiteral("1002"), QStringLiteral("6712589.21")),
                     creditLine(QStringLiteral("5001"), QStringLiteral("6712589.21"))};
    ASSERT_EQ(store().save(voucher, first).result, VoucherStore::SaveResult::Saved);
    // The most recent entry is the one this save wrote.
    const OperationLogEntry last = OperationLog::entries(*m_db).back();
    EXPECT_EQ(last.operatorNumber, m_session.user.number);
    EXPECT_EQ(last.operatorName, m_session.user.name);
    // Both halves list each line as account, 借 or 贷, amount and summary, joined by "; ", with " |
    // " between the old and the new lines.
    EXPECT_EQ(last.content, QStringLiteral("原: 1002 借 100.00 摘要; 5001 贷 100.00 摘要 | "
                                           "新: 1002 借 6,712,589.21 摘要; "
                                           "5001 贷 6,712,589.21 摘要"));
}

TEST_F(OperationLogTest, RefusedOrFailedChangeWritesNothing) {
    saveSimple(1, january);
    const size_t before = entryCount();
    Voucher duplicate = *store().load(first);
    // With the stored state cleared and no key passed, the save asks for number 1, which voucher 1
    // already holds, and is refused.
    duplicate.storedState.clear();
    EXPECT_EQ(store().save(duplicate).result, VoucherStore::SaveResult::DuplicateNumber);
    // Inserts of a 5001 line into 凭证 are made to fail, so the next save throws partway through
    // writing its lines.
    failInsertsWhere(QStringLiteral("凭证"), QStringLiteral("科目编码"), QStringLiteral("5001"));
    Voucher failing = duplicate;
    // A free number gets the save past the duplicate check and on to the failing insert.
    failing.number = 2;
    EXPECT_THROW(store().save(failing), DatabaseError);
    // Neither the refused save nor the one that threw left an entry.
    EXPECT_EQ(entryCount(), before);
}

TEST_F(OperationLogTest, ChangedOrRemovedEntryIsNamed) {
    // Lifted so the test can change and delete log rows that the server's guards would otherwise
    // refuse.
    liftServerGuards();
    for (int number = 1; number <= 4; ++number)
        saveSimple(number, january);
    ASSERT_EQ(OperationLog::chainProblems(*m_db), QStringList());
    // The second entry by rowid order, reported as 第 2 条.
    const QVariant second =
        m_db->scalar(QStringLiteral("select rowid from 操作日志 order by rowid limit 1 offset 1"));
    m_db->exec(QStringLiteral("update 操作日志 set 内容='x' where rowid=?"), {second});
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList{"第 2 条操作日志被改动"});
    // With the row gone, the gap is named after the entry before it, 第 1 条.
    m_db->exec(QStringLiteral("delete from 操作日志 where rowid=?"), {second});
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList{"操作日志在第 1 条后缺少记录"});
}

TEST_F(OperationLogTest, PostingChainFollowsCancellationsAndNamesEachTampering) {
    liftServerGuards();
    for (int number = 1; number <= 3; ++number)
        saveSimple(number, january);
    const VoucherKey second{2, 1};
    // Posted, cancelled, changed while unposted and posted again: nothing to report.
    ASSERT_EQ(marks().post(first), VoucherMarks::Result::Done);
    ASSERT_EQ(marks().cancelPosting(first), VoucherMarks::Result::Done);
    Voucher changed = *store().load(first);
    changed.lines[0].summary = changed.lines[1].summary = QStringLiteral("改过");
    ASSERT_EQ(store().save(changed, first).result, VoucherStore::SaveResult::Saved);
    ASSERT_EQ(marks().post(first), VoucherMarks::Result::Done);
    ASSERT_EQ(marks().post(second), VoucherMarks::Result::Done);
    ASSERT_EQ(marks().cancelPosting(second), VoucherMarks::Result::Done);
    const int year = m_session.accountSet.startYear;
    ASSERT_EQ(PostingChain::problems(*m_db, year), QStringList());

    struct Case {
        const char *name;
        const char *sql;
        QStringList expected;
    };
    // Each `expected` list is exact; marking voucher 1's latest live posting row as cancelled both
    // breaks the chain and leaves a posted voucher with no live record, so it yields two problems.
    const Case cases[] = {
        {"posted line changed",
         "update 凭证 set 借方金额=1 where 凭证编号=1 and 借方金额<>0",
         {"凭证 1 月 1 号记账后被改动"}},
        {"posted voucher deleted",
         "delete from 凭证 where 凭证编号=1",
         {"凭证 1 月 1 号记账后被改动"}},
        {"posting row marked cancelled",
         "update 记账哈希 set 已取消=1 where 序号=(select max(序号) from 记账哈希 where "
         "凭证编号=1 and 已取消=0)",
         {"凭证 1 月 1 号的记账记录被改动", "凭证 1 月 1 号已记账, 但没有记账记录"}},
        {"row inside the chain removed",
         "delete from 记账哈希 where 凭证编号=1 and 已取消=1",
         {"凭证 1 月 1 号的记账记录被改动"}},
        {"last cancellation cut off",
         "delete from 记账哈希 where 凭证编号=2 and 已取消=1",
         {"凭证 1 月 2 号有记账记录, 但未记账"}},
        {"posting mark taken away",
         "update 凭证 set 记账编号=null where 凭证编号=1",
         {"凭证 1 月 1 号有记账记录, 但未记账"}},
        {"voucher marked posted outside the program",
         "update 凭证 set 记账编号='9' where 凭证编号=3",
         {"凭证 1 月 3 号已记账, 但没有记账记录"}},
    };
    for (const Case &c : cases) {
        // Each tampering is rolled back before the next.
        Transaction tampering(*m_db);
        m_db->exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(PostingChain::problems(*m_db, year), c.expected) << c.name;
    }
    // A clean report after the loop shows every tampering was rolled back.
    EXPECT_EQ(PostingChain::problems(*m_db, year), QStringList());
}

} // namespace
