#include "periodend/BatchMarkingTest.h"

namespace {

TEST_F(BatchMarkingTest, ChecksComeInTheirOrderAndChangeNothingWhenRefused) {
    struct Case {
        const char *label;
        Permission permission;
        Command command;
        Result expected;
    } cases[] = {
        {"preparer posts", Permission::Preparer, Command::Post, Result::NotPermitted},
        {"preparer unposts with audited rows", Permission::Preparer, Command::CancelPosting,
         Result::AuditedRowsExist},
        {"preparer audits with unposted rows", Permission::Preparer, Command::Audit,
         Result::UnpostedRowsExist},
        {"preparer cancels audit", Permission::Preparer, Command::CancelAudit,
         Result::NotPermitted},
        {"poster cancels audit", Permission::Poster, Command::CancelAudit, Result::NotPermitted},
        {"auditor audits with one unposted row", Permission::Auditor, Command::Audit,
         Result::UnpostedRowsExist},
        {"auditor unposts with audited rows", Permission::Auditor, Command::CancelPosting,
         Result::AuditedRowsExist},
    };
    const QString before = marks();
    for (const Case &c : cases) {
        actAs(QStringLiteral("9"), QStringLiteral("操作员"), c.permission);
        EXPECT_EQ(run(c.command), c.expected) << c.label;
        EXPECT_EQ(marks(), before) << c.label;
    }
    EXPECT_EQ(BatchMarking::message(Command::Audit, Result::UnpostedRowsExist),
              QStringLiteral("审核失败,有凭证未记账,请先批量记账"));
    EXPECT_EQ(BatchMarking::message(Command::CancelPosting, Result::AuditedRowsExist),
              QStringLiteral("取消记账失败,有凭证已审核,请先批量取消审核"));
}

TEST_F(BatchMarkingTest, StampsOnlyUnmarkedRowsOfTheCurrentPeriod) {
    actAs(QStringLiteral("9"), QStringLiteral("记账员"), Permission::Poster);
    EXPECT_EQ(run(Command::Post), Result::Done);
    EXPECT_EQ(marks(), QStringLiteral("9/- 7/- 7/8 -/- 7/-"));
    EXPECT_EQ(run(Command::CancelPosting), Result::AuditedRowsExist);

    actAs(QStringLiteral("5"), QStringLiteral("主管"), Permission::Auditor);
    EXPECT_EQ(run(Command::Audit), Result::Done);
    EXPECT_EQ(marks(), QStringLiteral("9/5 7/5 7/8 -/- 7/-"));
    EXPECT_EQ(run(Command::CancelAudit), Result::Done);
    EXPECT_EQ(run(Command::CancelPosting), Result::Done);
    EXPECT_EQ(marks(), QStringLiteral("-/- -/- -/- -/- 7/-"));
    EXPECT_EQ(BatchMarking::message(Command::Post, Result::Done), QStringLiteral("批量记账成功"));
}

} // namespace
