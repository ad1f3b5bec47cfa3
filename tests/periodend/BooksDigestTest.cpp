/*
 * Checks that the books' integrity report names each kind of change written to the tables directly
 * by SQL, and stays empty after every change made through the program's own stores. The fixture
 * builds a January that is posted, audited and closed, with an opening balance, and leaves one
 * unposted voucher in February. Each tampering case runs in a transaction that is never committed,
 * so every case starts from the same books. The program's own changes instead run one after
 * another, and each must leave the report empty. Two more tests pin the posting digest's use of
 * full quantities and the report on a lowered schema version.
 */
#include "data/BooksDigest.h"
#include "../voucher/VoucherFixture.h"
#include "data/BooksIntegrity.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"
#include "data/Transaction.h"
#include "login/UserStore.h"
#include "masterdata/OpeningBalanceStore.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"
#include "printing/PrintSettings.h"
#include "voucher/VoucherMarks.h"

#include <functional>

namespace {

// January posted, audited and closed, an opening balance, and an unposted voucher in February:
// each kind of row the books hold, written by the program.
class BooksDigestTest : public VoucherFixture {
protected:
    void SetUp() override {
        VoucherFixture::SetUp();
        // The opening balance of 500 on 1001 is the row the first tampering cases change.
        ASSERT_EQ(OpeningBalanceStore(*m_db, m_session.user)
                      .save({{QStringLiteral("*"), {"1001", "", "", "", "500"}}})
                      .result,
                  GridStore::SaveResult::Saved);
        saveSimple(1, QDate(2012, 1, 5));
        saveSimple(2, QDate(2012, 1, 9), QStringLiteral("30"));
        // Posting must come before auditing, as the batch refuses to audit while rows are
        // unposted.
        for (const auto command : {BatchMarking::Command::Post, BatchMarking::Command::Audit})
            ASSERT_EQ(BatchMarking(*m_db, m_session).run(command), BatchMarking::Result::Done);
        // Closing acts on the session's current period, January. The session is then moved to
        // February by hand, and the new voucher lands there.
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
        m_session.currentPeriod = 2;
        saveSimple(1, QDate(2012, 2, 3));
    }
    QStringList problems() {
        return booksIntegrity::problems(*m_db, m_session.accountSet.startYear);
    }
};

TEST_F(BooksDigestTest, EachChangeMadeBehindTheProgramIsNamed) {
    ASSERT_EQ(problems(), QStringList());
    struct Case {
        const char *sql;
        const char *named;
    };
    // Each case is one direct write and a fragment of the report that must name it. Fragments are
    // matched as substrings, so a message cut short still matches.
    const Case cases[] = {
        {"update 结账 set 借方合计=借方合计+1000000000 where 结账期间=0 and 科目编码='1001'",
         "期初余额在本程序之外被改动"},
        {"insert into 结账 (结账期间, 科目编码, 贷方合计) values (0, '3001', 1000000000)",
         "期初余额在本程序之外被改动"},
        {"delete from 结账 where 结账期间=1", "1 月的结账记录在本程序之外被改动"},
        {"update 结账 set 贷方合计=贷方合计+1 where 结账期间=1",
         "1 月的结账记录在本程序之外被改动"},
        {"update 凭证 set 审核编号=null where 凭证编号=2 and 入账日期<'2012-02-01'",
         "1 月已结账, 凭证 1 月 2 号却有未审核的分录"},
        {"update 凭证 set 借方金额=借方金额+1 where 入账日期>'2012-02-01' and 借方金额<>0",
         "凭证 2 月 1 号在本程序之外被改动 (与第"},
        {"update 凭证 set 入库=123456.4 where 入账日期>'2012-02-01'",
         "凭证 2 月 1 号在本程序之外被改动"},
        {"delete from 凭证 where 入账日期>'2012-02-01'", "凭证 2 月 1 号在本程序之外被删除"},
        {"insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额) "
         "values (9, '2012-01-20', '1001', 100)",
         "1 月的凭证在本程序之外被改动、删除或加入"},
        {"insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额) "
         "values (9, '2012-03-20', '1001', 100)",
         "3 月的凭证在本程序之外被改动、删除或加入"},
        {"update 凭证 set 记账编号=null where rowid=(select min(rowid) from 凭证)",
         "凭证 1 月 1 号有 1 行分录的记账标记被改动"},
        {"update 用户 set 权限='审核', 密码=''", "表 用户 在本程序之外被改动"},
        {"update 科目 set 数量=1 where 科目编码='1001'", "表 科目 在本程序之外被改动"},
        {"insert into 折旧 (资产编码, 折旧期间, 月折旧) values ('9', 1, 100)",
         "表 折旧 在本程序之外被改动"},
        {"update 打印设置 set 上边距=上边距+0.5", "表 打印设置 在本程序之外被改动"},
        {"update 利润表 set 本期数='1' where rowid=1", "表 利润表 在本程序之外被改动"},
        {"update 结转 set 借方='0'", "表 结转 在本程序之外被改动"},
    };
    for (const Case &c : cases) {
        Transaction tampering(*m_db); // rolled back before the next
        m_db->exec(QString::fromUtf8(c.sql));
        const QStringList found = problems();
        EXPECT_TRUE(found.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.named)))
            << c.sql << "\n"
            << found.join(QLatin1Char('\n')).toStdString();
    }
    // With every write rolled back, the books verify again.
    EXPECT_EQ(problems(), QStringList());
}

TEST_F(BooksDigestTest, EveryChangeTheProgramMakesLeavesBooksThatVerify) {
    const VoucherKey february{1, 2};
    // These changes build up on the same books with no rollback, so each later change acts on what
    // the earlier ones left.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"voucher changed",
         [&] {
             Voucher voucher = *store().load(february);
             voucher.lines[0].summary = voucher.lines[1].summary = QStringLiteral("改过");
             ASSERT_EQ(store().save(voucher, february).result, VoucherStore::SaveResult::Saved);
         }},
        {"voucher renumbered",
         [&] {
             // Renumbering saves under the old key each time, to 5 and back to 1, so the books end
             // where they began.
             Voucher voucher = *store().load(february);
             voucher.number = 5;
             ASSERT_EQ(store().save(voucher, february).result, VoucherStore::SaveResult::Saved);
             Voucher back = *store().load(VoucherKey{5, 2});
             back.number = 1;
             ASSERT_EQ(store().save(back, VoucherKey{5, 2}).result,
                       VoucherStore::SaveResult::Saved);
         }},
        {"posted, audited and back",
         [&] {
             // Marks come off in reverse order: the audit must be cancelled before the posting.
             VoucherMarks marks(*m_db, m_session);
             ASSERT_EQ(marks.post(february), VoucherMarks::Result::Done);
             ASSERT_EQ(marks.audit(february), VoucherMarks::Result::Done);
             ASSERT_EQ(marks.cancelAudit(february), VoucherMarks::Result::Done);
             ASSERT_EQ(marks.cancelPosting(february), VoucherMarks::Result::Done);
         }},
        {"second voucher saved and deleted",
         [&] {
             saveSimple(2, QDate(2012, 2, 8));
             ASSERT_EQ(store().remove(VoucherKey{2, 2}), VoucherStore::RemoveResult::Removed);
         }},
        {"January reopened and closed again",
         [&] {
             // Cancelling reopens January while the session stands in February. The session is
             // moved to January to close it again, then moved back.
             ASSERT_EQ(PeriodClosing(*m_db, m_session).cancel(), PeriodClosing::Result::Cancelled);
             m_session.currentPeriod = 1;
             ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
             m_session.currentPeriod = 2;
         }},
        {"user added and removed",
         [&] {
             UserStore users(*m_db);
             ASSERT_EQ(users.add(QStringLiteral("7"), QStringLiteral("新人"), QStringLiteral("pw"),
                                 QStringLiteral("制单"), m_session.user),
                       UserStore::Result::Done);
             // Removal goes by rowid, looked up for the user just added.
             const qint64 row =
                 m_db->scalar(QStringLiteral("select rowid from 用户 where 编号='7'")).toLongLong();
             ASSERT_EQ(users.remove(row, m_session.user), UserStore::Result::Done);
         }},
        {"print settings", [&] { PrintSettings(*m_db).save(PrintLayout(), m_session.user); }},
        {"carry-forward voucher", [&] { CarryForward(*m_db, m_session).generate(28); }},
    };
    for (const auto &[name, change] : changes) {
        change();
        EXPECT_EQ(problems(), QStringList()) << name;
    }
}

// The posting hash keeps quantities to six digits; the digest keeps them whole.
TEST_F(BooksDigestTest, QuantitiesCountToTheLastDigit) {
    // Sets the February voucher's quantity in an uncommitted transaction and takes the digest
    // before the rollback, so each call starts from the same books.
    const auto digestWith = [&](const char *quantity) {
        Transaction changed(*m_db);
        m_db->exec(QStringLiteral("update 凭证 set 入库=%1 where 入账日期>'2012-02-01'")
                       .arg(QString::fromUtf8(quantity)));
        return PostingChain::digests(*m_db, 2012, 2).front().digest;
    };
    // 123456.4 and 123456.3 differ in the seventh significant digit, 0.1 and 0.10000000000000002
    // only in the last bits of a double. Both pairs must give different digests.
    EXPECT_NE(digestWith("123456.4"), digestWith("123456.3"));
    EXPECT_NE(digestWith("0.1"), digestWith("0.10000000000000002"));
}

TEST_F(BooksDigestTest, VersionSetLowerThanTheLogRecordsIsNamed) {
    // The version number belongs to a database file, so the test does not apply on a server.
    if (onServer())
        GTEST_SKIP() << "a file's version number";
    // 8 is below the version 10 that the log records, and the report must name that.
    m_db->setUserVersion(8);
    EXPECT_TRUE(booksIntegrity::schemaProblems(*m_db)
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral(
                        "账套版本号被改低: 版本号为 8, 操作日志却记下账套已是版本 10")))
        << booksIntegrity::schemaProblems(*m_db).join(QLatin1Char('\n')).toStdString();
}

} // namespace
