// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Rights.h"
#include "login/UserStore.h"
#include "periodend/BatchMarking.h"
#include "periodend/PeriodClosing.h"
#include "voucher/VoucherFixture.h"
#include "voucher/VoucherMarks.h"

#include <QSqlRecord>

namespace {

// The operators of the books: two makers, a poster and the administrator, an auditor.
enum class Who { MakerA, MakerB, Poster, Auditor };

// Maps each Who to the Operator that the rest of the test acts as. Auditor falls out of the switch
// to the final return, whose number "001" is also what the test body writes into 记账编号 and 审核编号
// when it marks voucher 1. Both makers are Preparers that differ only in number and name, so the
// Change and Delete rows can tell a voucher's own maker from another maker.
Operator operatorOf(Who who) {
    switch (who) {
    case Who::MakerA:
        return {QStringLiteral("2"), QStringLiteral("甲"), Permission::Preparer};
    case Who::MakerB:
        return {QStringLiteral("3"), QStringLiteral("乙"), Permission::Preparer};
    case Who::Poster:
        return {QStringLiteral("4"), QStringLiteral("丙"), Permission::Poster};
    case Who::Auditor:
        break;
    }
    return {QStringLiteral("001"), QStringLiteral("超级管理员"), Permission::Auditor};
}

// Each value is one action that perform() carries out. The Batch values go through BatchMarking
// for the month instead of VoucherMarks on voucher {1, 1}. AddPoster, AddAuditor and DeleteUser go
// through UserStore.
enum class Act {
    SaveNew,
    Change,
    Delete,
    Post,
    CancelPosting,
    Audit,
    CancelAudit,
    BatchPost,
    BatchCancelPosting,
    BatchAudit,
    BatchCancelAudit,
    Close,
    Reopen,
    AddPoster,
    AddAuditor,
    DeleteUser,
};

// The marks voucher 1 carries before the action.
enum class Marks { None, Posted, Audited };

// One row of the table. It gives who acts, the action, who made voucher 1 and the marks voucher 1
// carries beforehand. A non-null refusal is the exact message expected, and the three tables in
// booksState must then be unchanged; null means the action must succeed and change them.
struct RightsCase {
    Who who;
    Act act;
    Who maker; // of voucher 1
    Marks marks;
    const char *refusal; // nullptr: done, and the books changed
};

// gtest calls PrintTo to name a failing parameter. The enums print as integers, so Poster posting
// a posted voucher made by MakerA prints as "operator 2, action 3, maker 0, marks 1". The refusal
// text is not printed.
void PrintTo(const RightsCase &c, std::ostream *out) {
    *out << "operator " << int(c.who) << ", action " << int(c.act) << ", maker " << int(c.maker)
         << ", marks " << int(c.marks);
}

// The refusal expected when the operator's permission forbids the action. Refusals caused by a
// voucher's marks carry their own texts in the rows below.
const char *const kNoRight = "权限不够";

// Each row becomes one instance of StoresAllowOrRefuseAsTheRightsDecide. For most actions the
// table has a refused row and an allowed row that differ only in who acts.
const RightsCase kRightsCases[] = {
    // Every operator makes vouchers.
    {Who::MakerA, Act::SaveNew, Who::MakerA, Marks::None, nullptr},
    {Who::Poster, Act::SaveNew, Who::MakerA, Marks::None, nullptr},
    // A voucher is changed or deleted by its maker or an auditor, and only while unmarked.
    {Who::MakerA, Act::Change, Who::MakerA, Marks::None, nullptr},
    {Who::MakerA, Act::Change, Who::MakerB, Marks::None, kNoRight},
    {Who::Poster, Act::Change, Who::MakerB, Marks::None, kNoRight},
    {Who::Auditor, Act::Change, Who::MakerB, Marks::None, nullptr},
    {Who::MakerA, Act::Change, Who::MakerA, Marks::Posted, "凭证已记账,不能修改; 请先取消记账"},
    {Who::Auditor, Act::Change, Who::MakerB, Marks::Audited,
     "凭证已审核,不能修改; 请先取消审核和记账"},
    {Who::MakerA, Act::Delete, Who::MakerA, Marks::None, nullptr},
    {Who::MakerA, Act::Delete, Who::MakerB, Marks::None, kNoRight},
    {Who::Auditor, Act::Delete, Who::MakerB, Marks::None, nullptr},
    {Who::Auditor, Act::Delete, Who::MakerA, Marks::Posted, "凭证已记账,不能删除; 请先取消记账"},
    {Who::MakerB, Act::Delete, Who::MakerB, Marks::Audited,
     "凭证已审核,不能删除; 请先取消审核和记账"},
    // Posting from 记账, audit from 审核; one voucher or the month alike.
    {Who::MakerA, Act::Post, Who::MakerA, Marks::None, kNoRight},
    {Who::Poster, Act::Post, Who::MakerA, Marks::None, nullptr},
    {Who::MakerA, Act::CancelPosting, Who::MakerA, Marks::Posted, kNoRight},
    {Who::Poster, Act::CancelPosting, Who::MakerA, Marks::Posted, nullptr},
    {Who::Poster, Act::Audit, Who::MakerA, Marks::Posted, kNoRight},
    {Who::Auditor, Act::Audit, Who::MakerA, Marks::Posted, nullptr},
    {Who::Poster, Act::CancelAudit, Who::MakerA, Marks::Audited, kNoRight},
    {Who::Auditor, Act::CancelAudit, Who::MakerA, Marks::Audited, nullptr},
    {Who::MakerA, Act::BatchPost, Who::MakerA, Marks::None, kNoRight},
    {Who::Poster, Act::BatchPost, Who::MakerA, Marks::None, nullptr},
    {Who::MakerA, Act::BatchCancelPosting, Who::MakerA, Marks::Posted, kNoRight},
    {Who::Poster, Act::BatchCancelPosting, Who::MakerA, Marks::Posted, nullptr},
    {Who::Poster, Act::BatchAudit, Who::MakerA, Marks::Posted, kNoRight},
    {Who::Auditor, Act::BatchAudit, Who::MakerA, Marks::Posted, nullptr},
    {Who::Poster, Act::BatchCancelAudit, Who::MakerA, Marks::Audited, kNoRight},
    {Who::Auditor, Act::BatchCancelAudit, Who::MakerA, Marks::Audited, nullptr},
    // Closing and reopening a month: 审核.
    {Who::Poster, Act::Close, Who::MakerA, Marks::Audited, kNoRight},
    {Who::Auditor, Act::Close, Who::MakerA, Marks::Audited, nullptr},
    {Who::Poster, Act::Reopen, Who::MakerA, Marks::Audited, kNoRight},
    {Who::Auditor, Act::Reopen, Who::MakerA, Marks::Audited, nullptr},
    // A permission is given up to the operator's own; only an auditor deletes users.
    {Who::Poster, Act::AddPoster, Who::MakerA, Marks::None, nullptr},
    {Who::Poster, Act::AddAuditor, Who::MakerA, Marks::None, kNoRight},
    {Who::Auditor, Act::AddAuditor, Who::MakerA, Marks::None, nullptr},
    {Who::Poster, Act::DeleteUser, Who::MakerA, Marks::None, kNoRight},
    {Who::Auditor, Act::DeleteUser, Who::MakerA, Marks::None, nullptr},
};

// Adds the parameter interface to VoucherFixture, which supplies the database, the session and the
// voucher store used by perform().
class RightsTest : public VoucherFixture, public ::testing::WithParamInterface<RightsCase> {
protected:
    // The base SetUp runs first so that m_db exists before any user is written. Only the two
    // makers and the poster are added here; the auditor's user is not. Each permission is stored
    // as permissions::text of its enum. These rows are part of the 用户 table that booksState
    // compares, and DeleteUser removes the one numbered "3" (MakerB).
    void SetUp() override {
        VoucherFixture::SetUp();
        for (Who who : {Who::MakerA, Who::MakerB, Who::Poster}) {
            const Operator user = operatorOf(who);
            addUser(user.number, user.name, {}, permissions::text(user.permission));
        }
    }

    // Switches the session's operator through actAs. Stores built after this call see the new
    // number, name and permission.
    void act(Who who) {
        const Operator user = operatorOf(who);
        actAs(user.number, user.name, user.permission);
    }

    // Every table a refused action must leave as it was.
    QString booksState() {
        QStringList rows;
        // The queries cover vouchers, closings and users. Each is ordered by rowid, so the same
        // contents always give the same text. Cells are joined with '|', rows with a newline, and
        // a "--" line ends each table, so a row cannot move from one table to another without
        // changing the result.
        for (const char *sql :
             {"select 凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, 制单编号, 记账编号, "
              "审核编号 from 凭证 order by rowid",
              "select 结账期间 from 结账 order by rowid",
              "select 编号, 用户, 权限 from 用户 order by rowid"}) {
            QSqlQuery query = m_db->exec(QString::fromUtf8(sql));
            while (query.next()) {
                QStringList cells;
                // The column count is read from each query's record, so each of the three queries
                // is rendered at its own width.
                for (int c = 0; c < query.record().count(); ++c)
                    cells << query.value(c).toString();
                rows << cells.join(QLatin1Char('|'));
            }
            rows << QStringLiteral("--");
        }
        return rows.join(QLatin1Char('\n'));
    }

    // Carries the store's success flag together with its message. This lets the test check both
    // that a refusal happened and its exact text.
    struct Outcome {
        bool done = false;
        QString message;
    };

    // Runs the command through BatchMarking under the current session. It counts as done only on
    // Result::Done, and the message is looked up from both the command and the result.
    Outcome batch(BatchMarking::Command command) {
        const auto result = BatchMarking(*m_db, m_session).run(command);
        return {result == BatchMarking::Result::Done, BatchMarking::message(command, result)};
    }

    // Takes a pointer to one VoucherMarks member (post, cancelPosting, audit or cancelAudit) and
    // applies it to key {1, 1}, the same key that Change and Delete use.
    Outcome marks(VoucherMarks::Result (VoucherMarks::*mark)(const VoucherKey &)) {
        VoucherMarks voucherMarks(*m_db, m_session);
        const auto result = (voucherMarks.*mark)({1, 1});
        return {result == VoucherMarks::Result::Done, VoucherMarks::message(result)};
    }

    // Adds user "9" (新人) with the given permission text and passes m_session.user as the operator
    // doing it, so UserStore decides whether that operator may grant the permission. Declaring
    // addUser here hides the base class overloads, which is why the using declaration below brings
    // VoucherFixture::addUser back for SetUp.
    Outcome addUser(const QString &permission) {
        const auto result = UserStore(*m_db).add(QStringLiteral("9"), QStringLiteral("新人"), {},
                                                 permission, m_session.user);
        return {result == UserStore::Result::Done, UserStore::message(result)};
    }
    using VoucherFixture::addUser;

    // Builds one balanced voucher for both saving actions: debits of 30 and 20 against a credit of
    // 50. SaveNew gives it number 2 so it does not collide with voucher 1; Change keeps number 1.
    Outcome perform(Act action) {
        Voucher voucher;
        voucher.number = action == Act::SaveNew ? 2 : 1;
        voucher.date = QDate(2012, 1, 20);
        voucher.lines = {debitLine("1001", "30"), debitLine("1002", "20"),
                         creditLine("5001", "50")};
        switch (action) {
        case Act::SaveNew:
        case Act::Change: {
            // With key {1, 1} the save replaces voucher 1. With nullopt it is stored as a new
            // voucher.
            const auto saved = store().save(
                voucher,
                action == Act::Change ? std::optional<VoucherKey>(VoucherKey{1, 1}) : std::nullopt);
            return {saved.result == VoucherStore::SaveResult::Saved,
                    VoucherStore::message(saved.result)};
        }
        case Act::Delete: {
            const auto removed = store().remove({1, 1});
            return {removed == VoucherStore::RemoveResult::Removed, VoucherStore::message(removed)};
        }
        case Act::Post:
            return marks(&VoucherMarks::post);
        case Act::CancelPosting:
            return marks(&VoucherMarks::cancelPosting);
        case Act::Audit:
            return marks(&VoucherMarks::audit);
        case Act::CancelAudit:
            return marks(&VoucherMarks::cancelAudit);
        case Act::BatchPost:
            return batch(BatchMarking::Command::Post);
        case Act::BatchCancelPosting:
            return batch(BatchMarking::Command::CancelPosting);
        case Act::BatchAudit:
            return batch(BatchMarking::Command::Audit);
        case Act::BatchCancelAudit:
            return batch(BatchMarking::Command::CancelAudit);
        // Closing succeeds on Result::Closed, while reopening goes through cancel() and succeeds
        // on Result::Cancelled.
        case Act::Close: {
            const auto result = PeriodClosing(*m_db, m_session).close();
            return {result == PeriodClosing::Result::Closed, PeriodClosing::message(result)};
        }
        case Act::Reopen: {
            const auto result = PeriodClosing(*m_db, m_session).cancel();
            return {result == PeriodClosing::Result::Cancelled, PeriodClosing::message(result)};
        }
        case Act::AddPoster:
            return addUser(QStringLiteral("记账"));
        case Act::AddAuditor:
            return addUser(QStringLiteral("审核"));
        // Looks up the rowid of user number "3", which SetUp added as MakerB, and asks UserStore
        // to remove that row on behalf of the session's user.
        case Act::DeleteUser: {
            const qint64 rowId =
                m_db->scalar(QStringLiteral("select rowid from 用户 where 编号='3'")).toLongLong();
            const auto result = UserStore(*m_db).remove(rowId, m_session.user);
            return {result == UserStore::Result::Done, UserStore::message(result)};
        }
        }
        // This is reached only for an Act that none of the cases handles; it returns done as false
        // with an empty message.
        return {};
    }
};

// Order matters. Voucher 1 is saved while acting as its maker, so the maker recorded is c.maker.
// The marks are then set by direct SQL, which no rights check sees, under the auditor's number
// "001". Posted sets only 记账编号, while Audited sets both columns, so an audited voucher is always
// also posted. Only after this does the session switch to c.who.
TEST_P(RightsTest, StoresAllowOrRefuseAsTheRightsDecide) {
    const RightsCase &c = GetParam();
    act(c.maker);
    saveSimple(1, QDate(2012, 1, 5));
    act(Who::Auditor);
    if (c.marks != Marks::None)
        m_db->exec(QStringLiteral("update 凭证 set 记账编号='001'"));
    if (c.marks == Marks::Audited)
        m_db->exec(QStringLiteral("update 凭证 set 审核编号='001'"));
    if (c.act == Act::Reopen)
        openPeriod(2); // January closed, February current
    act(c.who);

    // The snapshot is taken after all preparation and just before perform(), so the comparison
    // sees only what the action itself changed.
    const QString before = booksState();
    const Outcome outcome = perform(c.act);
    if (c.refusal) {
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.refusal));
        EXPECT_EQ(booksState(), before) << "a refusal changes nothing";
    } else {
        EXPECT_TRUE(outcome.done) << outcome.message;
        // An allowed action must leave a trace in one of the three tables. For example, AddPoster
        // adds a row to 用户, and Post fills 记账编号 on voucher 1.
        EXPECT_NE(booksState(), before);
    }
}

// Creates one test per row of kRightsCases; PrintTo names each one.
INSTANTIATE_TEST_SUITE_P(OperatorsActionsStates, RightsTest, ::testing::ValuesIn(kRightsCases));

// What the windows ask to disable their controls: the same decision the stores apply.
TEST(Rights, TheMakerIsKnownByNumberOrByName) {
    const Operator maker{QStringLiteral("2"), QStringLiteral("甲"), Permission::Preparer};
    // byNumber matches the maker by number alone, and byName by name alone. other matches on
    // neither, and the default VoucherState refused below shows that a state with no maker fields
    // matches no operator.
    rights::VoucherState byNumber;
    byNumber.makerNumber = QStringLiteral("2");
    rights::VoucherState byName;
    byName.makerName = QStringLiteral("甲");
    rights::VoucherState other;
    other.makerNumber = QStringLiteral("3");
    other.makerName = QStringLiteral("乙");
    EXPECT_TRUE(rights::decide(maker, rights::Action::ChangeVoucher, byNumber).allowed());
    EXPECT_TRUE(rights::decide(maker, rights::Action::DeleteVoucher, byName).allowed());
    EXPECT_FALSE(rights::decide(maker, rights::Action::ChangeVoucher, other).allowed());
    EXPECT_FALSE(
        rights::decide(maker, rights::Action::ChangeVoucher, rights::VoucherState{}).allowed());
    // These calls pass no voucher state. A Preparer is allowed to change both master data and
    // opening balances.
    EXPECT_TRUE(rights::decide(maker, rights::Action::ChangeMasterData).allowed());
    EXPECT_TRUE(rights::decide(maker, rights::Action::ChangeOpeningBalances).allowed());
}

} // namespace
