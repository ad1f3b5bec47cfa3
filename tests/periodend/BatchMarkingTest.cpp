#include "periodend/BatchMarking.h"
#include "data/Database.h"
#include "mainwindow/MainWindow.h"
#include "support/TestBooks.h"

#include <QAction>
#include <QProgressBar>

namespace {

using Command = BatchMarking::Command;
using Result = BatchMarking::Result;

class BatchMarkingTest : public TestBooks {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        openPeriod(3);
        // Period 3: an unposted row, a posted row, an audited row; period 2 and 4 untouched.
        row(1, "2012-03-01", nullptr, nullptr);
        row(2, "2012-03-15", "7", nullptr);
        row(3, "2012-03-31", "7", "8");
        row(1, "2012-02-28", nullptr, nullptr);
        row(1, "2012-04-01", "7", nullptr);
    }
    void row(int number, const char *date, const char *poster, const char *auditor) {
        auto value = [](const char *v) {
            return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
        };
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, "
                                  "记账编号, 审核编号) values (?,?,'1002',1,?,?)"),
                   {number, QString::fromUtf8(date), value(poster), value(auditor)});
    }
    QString marks() {
        QStringList all;
        QSqlQuery q = m_db->exec(QStringLiteral(
            "select coalesce(记账编号,'-') || '/' || coalesce(审核编号,'-') from 凭证 order by rowid"));
        while (q.next())
            all << q.value(0).toString();
        return all.join(QLatin1Char(' '));
    }
    Result run(Command command) { return BatchMarking(*m_db, m_session).run(command); }

    const QString untouched = QStringLiteral("-/- 7/-");
};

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

TEST_F(BatchMarkingTest, MenuItemReportsAndUsesTheProgressBar) {
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    openPeriod(3); // the books have no closing; pretend March is open
    window.findChild<QAction *>(QStringLiteral("批量记账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("批量记账成功"));
    EXPECT_EQ(m_messages.lastTitle(), QStringLiteral("系统消息"));
    EXPECT_EQ(marks(), QStringLiteral("001/- 7/- 7/8 -/- 7/-"));
    EXPECT_FALSE(window.progressBar()->isVisibleTo(&window));
}

} // namespace
