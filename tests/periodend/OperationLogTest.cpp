#include "data/OperationLog.h"
#include "../voucher/VoucherFixture.h"
#include "periodend/BatchMarking.h"
#include "periodend/PeriodClosing.h"
#include "voucher/VoucherMarks.h"

#include <functional>

namespace {

class OperationLogTest : public VoucherFixture {
protected:
    // "操作|对象" of every entry written since `from` (an entry count).
    QStringList entriesAfter(size_t from) {
        QStringList written;
        const auto all = OperationLog::entries(*m_db);
        for (size_t i = from; i < all.size(); ++i)
            written << all[i].action + QLatin1Char('|') + all[i].object;
        return written;
    }
    size_t entryCount() { return OperationLog::entries(*m_db).size(); }
    VoucherMarks marks() { return VoucherMarks(*m_db, m_session); }
    const QDate january = QDate(2012, 1, 5);
    const VoucherKey first{1, 1};
};

TEST_F(OperationLogTest, EachChangeWritesItsEntry) {
    struct Case {
        const char *name;
        std::function<void()> change;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"save", [&] { saveSimple(1, january); }, {"保存凭证|1 月 1 号"}},
        {"change",
         [&] {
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
        EXPECT_EQ(entriesAfter(before), c.expected) << c.name;
    }
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList());
}

TEST_F(OperationLogTest, EntryRecordsOperatorAndLinesBeforeAndAfter) {
    saveSimple(1, january, QStringLiteral("100"));
    Voucher voucher = *store().load(first);
    voucher.lines = {debitLine(QStringLiteral("1002"), QStringLiteral("7")),
                     creditLine(QStringLiteral("5001"), QStringLiteral("7"))};
    ASSERT_EQ(store().save(voucher, first).result, VoucherStore::SaveResult::Saved);
    const OperationLogEntry last = OperationLog::entries(*m_db).back();
    EXPECT_EQ(last.operatorNumber, m_session.user.number);
    EXPECT_EQ(last.operatorName, m_session.user.name);
    EXPECT_EQ(last.content, QStringLiteral("原: 1002 借 100.00 摘要; 5001 贷 100.00 摘要 | "
                                           "新: 1002 借 7.00 摘要; 5001 贷 7.00 摘要"));
}

TEST_F(OperationLogTest, RefusedOrFailedChangeWritesNothing) {
    saveSimple(1, january);
    const size_t before = entryCount();
    Voucher duplicate = *store().load(first);
    duplicate.storedState.clear();
    EXPECT_EQ(store().save(duplicate).result, VoucherStore::SaveResult::DuplicateNumber);
    failInsertsWhere(QStringLiteral("凭证"), QStringLiteral("科目编码"), QStringLiteral("5001"));
    Voucher failing = duplicate;
    failing.number = 2;
    EXPECT_THROW(store().save(failing), DatabaseError);
    EXPECT_EQ(entryCount(), before);
}

TEST_F(OperationLogTest, ChangedOrRemovedEntryIsNamed) {
    for (int number = 1; number <= 4; ++number)
        saveSimple(number, january);
    ASSERT_EQ(OperationLog::chainProblems(*m_db), QStringList());
    const QVariant second =
        m_db->scalar(QStringLiteral("select rowid from 操作日志 order by rowid limit 1 offset 1"));
    m_db->exec(QStringLiteral("update 操作日志 set 内容='x' where rowid=?"), {second});
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList{"第 2 条操作日志被改动"});
    m_db->exec(QStringLiteral("delete from 操作日志 where rowid=?"), {second});
    EXPECT_EQ(OperationLog::chainProblems(*m_db), QStringList{"操作日志在第 1 条后缺少记录"});
}

} // namespace
