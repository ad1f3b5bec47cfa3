// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherMarks.h"
#include "data/Database.h"
#include "voucher/VoucherFixture.h"

namespace {

using MarkResult = VoucherMarks::Result;

class VoucherMarksTest : public VoucherFixture {
protected:
    // A fresh VoucherMarks over the books and the current session. actAs below changes what it may
    // do.
    VoucherMarks marks() { return VoucherMarks(*m_db, m_session); }
    // Reads the column from one line of voucher `number`, in whichever month. The number is bound
    // as a parameter.
    QString mark(const char *column, int number = 1) {
        return m_db
            ->scalar(QStringLiteral("select %1 from 凭证 where 凭证编号=? limit 1")
                         .arg(QString::fromUtf8(column)),
                     {number})
            .toString();
    }
};

TEST_F(VoucherMarksTest, PostAuditAndTheirReversalsFollowTheOrder) {
    saveSimple(1, QDate(2012, 1, 4));
    saveSimple(1, QDate(2012, 2, 4)); // same number, other month: never touched
    // Voucher 1 in month 1.
    const VoucherKey key{1, 1};
    // Auditing needs a posting first.
    EXPECT_EQ(marks().audit(key), MarkResult::NotPostedCannotAudit);
    EXPECT_EQ(marks().post(key), MarkResult::Done);
    // The posting mark is the session user's number, 001 in the default books.
    EXPECT_EQ(mark("记账编号"), QStringLiteral("001"));
    // Posting again changes nothing and reports so.
    EXPECT_EQ(marks().post(key), MarkResult::Unchanged);
    EXPECT_EQ(marks().audit(key), MarkResult::Done);
    EXPECT_EQ(marks().audit(key), MarkResult::Unchanged);
    // Cancelling the posting is refused while the voucher is audited, and the mark stays.
    EXPECT_EQ(marks().cancelPosting(key), MarkResult::AuditedCannotUnpost);
    EXPECT_EQ(mark("记账编号"), QStringLiteral("001"));
    EXPECT_EQ(marks().cancelAudit(key), MarkResult::Done);
    EXPECT_EQ(marks().cancelPosting(key), MarkResult::Done);
    // After both reversals, all four lines of both months are unmarked.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证 where 记账编号 is null and "
                                          "审核编号 is null"))
                  .toInt(),
              4);
    // January has no voucher 7.
    EXPECT_EQ(marks().post({7, 1}), MarkResult::NoVoucher);
    EXPECT_EQ(VoucherMarks::message(MarkResult::AuditedCannotUnpost),
              QStringLiteral("凭证已审核,取消记账失败,请先取消审核"));
    EXPECT_EQ(VoucherMarks::message(MarkResult::NotPostedCannotAudit),
              QStringLiteral("凭证未记账,审核失败,请先记账"));
}

TEST_F(VoucherMarksTest, CancellingAPostingThatIsNotThereLeavesNoTrace) {
    saveSimple(1, QDate(2012, 1, 4));
    const VoucherKey key{1, 1};
    const auto count = [&](const char *table) {
        return m_db->scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table)))
            .toInt();
    };
    // The row counts are taken before any call, so the test measures only what the calls below
    // add.
    const int logEntries = count("操作日志");
    const int chainRows = count("记账哈希");
    EXPECT_EQ(marks().cancelPosting(key), MarkResult::Unchanged);
    EXPECT_EQ(count("操作日志"), logEntries);
    EXPECT_EQ(count("记账哈希"), chainRows);
    // Posted and cancelled once: the second cancellation is refused the same way.
    ASSERT_EQ(marks().post(key), MarkResult::Done);
    ASSERT_EQ(marks().cancelPosting(key), MarkResult::Done);
    // One posting and one cancellation add one row to each table.
    EXPECT_EQ(count("操作日志"), logEntries + 2);
    EXPECT_EQ(count("记账哈希"), chainRows + 2);
    // A second cancellation is reported as unchanged and adds no rows.
    EXPECT_EQ(marks().cancelPosting(key), MarkResult::Unchanged);
    EXPECT_EQ(count("操作日志"), logEntries + 2);
    EXPECT_EQ(count("记账哈希"), chainRows + 2);
}

TEST_F(VoucherMarksTest, RightsByPermission) {
    saveSimple(1, QDate(2012, 1, 4));
    const VoucherKey key{1, 1};
    // actAs switches the session's user and permission. A preparer may not post.
    actAs(QStringLiteral("5"), QStringLiteral("制单员"), Permission::Preparer);
    EXPECT_EQ(marks().post(key), MarkResult::NotPermitted);
    actAs(QStringLiteral("6"), QStringLiteral("记账员"), Permission::Poster);
    EXPECT_EQ(marks().post(key), MarkResult::Done);
    // The posting mark is the poster's number, 6.
    EXPECT_EQ(mark("记账编号"), QStringLiteral("6"));
    // A poster may post and cancel a posting, but may neither audit nor cancel an audit.
    EXPECT_EQ(marks().audit(key), MarkResult::NotPermitted);
    EXPECT_EQ(marks().cancelAudit(key), MarkResult::NotPermitted);
    EXPECT_EQ(marks().cancelPosting(key), MarkResult::Done);
}

} // namespace
