#include "periodend/PeriodClosing.h"
#include "data/Database.h"
#include "mainwindow/MainWindow.h"
#include "support/TestBooks.h"

#include <QAction>
#include <QLabel>

namespace {

using Result = PeriodClosing::Result;

class PeriodClosingTest : public TestBooks {
protected:
    void line(const char *date, const char *account, double debit, double credit,
              const char *asset = nullptr, const char *main = nullptr,
              const char *secondary = nullptr, double in = 0, bool audited = true) {
        auto code = [](const char *v) {
            return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
        };
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                           "入库, 出库, 资产编码, 主项目编码, 次项目编码, 记账编号, 审核编号) "
                           "values (1,?,?,?,?,?,0,?,?,?,'001',?)"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit), in,
             code(asset),
             code(main), code(secondary),
             audited ? QVariant(QStringLiteral("001")) : Database::textOrNull(QString())});
    }
    QStringList totals(int period) {
        QStringList rows;
        QSqlQuery q = m_db->exec(
            QStringLiteral("select 科目编码, coalesce(资产编码,'-'), coalesce(主项目编码,'-'), "
                           "coalesce(次项目编码,'-'), 借方合计, 贷方合计, 入库合计 from 结账 "
                           "where 结账期间=? order by 1,2,3,4"),
            {period});
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << (c == 4 || c == 5 ? Money::fromStored(q.value(c)).plainText()
                                           : q.value(c).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    Result close() { return PeriodClosing(*m_db, m_session).close(); }
};

TEST_F(PeriodClosingTest, GroupsByCodePatternAndLeavesEmptyTextCodesOut) {
    line("2012-01-03", "1601", 100, 0, "A1");
    line("2012-01-09", "1601", 50, 0, "A1");
    line("2012-01-10", "1601", 30, 0);
    line("2012-01-11", "1122", 0, 40, nullptr, "P1");
    line("2012-01-12", "1122", 0, 5, "A1", "P1", "S1");
    line("2012-01-13", "1405", 7, 0, nullptr, nullptr, nullptr, 3);
    line("2012-01-14", "1002", 1, 0, ""); // empty text: belongs to no pattern
    line("2012-02-01", "1002", 999, 0);   // another month
    ASSERT_EQ(close(), Result::Closed);
    EXPECT_EQ(totals(1),
              (QStringList{"1122|-|P1|-|0|40|0", "1122|A1|P1|S1|0|5|0", "1405|-|-|-|7|0|3",
                           "1601|-|-|-|30|0|0", "1601|A1|-|-|150|0|0"}));
    EXPECT_TRUE(totals(2).isEmpty());
}

TEST_F(PeriodClosingTest, RefusalsComeFirstAndChangeNothing) {
    line("2012-01-03", "1002", 10, 0, nullptr, nullptr, nullptr, 0, false);
    EXPECT_EQ(close(), Result::UnauditedRows);
    actAs(QStringLiteral("2"), QStringLiteral("记账员"), Permission::Poster);
    EXPECT_EQ(close(), Result::NotPermitted);
    EXPECT_EQ(PeriodClosing(*m_db, m_session).cancel(), Result::NotPermitted);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账")).toInt(), 0);
    EXPECT_EQ(PeriodClosing::message(Result::UnauditedRows),
              QStringLiteral("结账失败,有凭证未记账或未审核"));
}

TEST_F(PeriodClosingTest, FailureMidwayLeavesNoRows) {
    line("2012-01-03", "1002", 10, 0);
    line("2012-01-04", "1001", 10, 0);
    failInsertsWhere(QStringLiteral("结账"), QStringLiteral("科目编码"), QStringLiteral("1002"));
    EXPECT_THROW(close(), DatabaseError);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账")).toInt(), 0);
}

TEST_F(PeriodClosingTest, MenuClosesAdvancesAndCancelComesBack) {
    // Start period 5: closing writes period 5, the main window moves to 6 and back.
    const QString path =
        createAccountSet(QStringLiteral("五月账套"), QStringLiteral("may"), 2012, 5);
    m_db = std::make_unique<Database>(path, Database::OpenMode::Existing);
    m_session.accountSet.name = QStringLiteral("五月账套");
    m_session.accountSet.startPeriod = 5;
    line("2012-05-20", "1002", 10, 0);
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    auto period = [&] {
        return window.findChild<QLabel *>(QStringLiteral("期间透明标签"))->text();
    };
    EXPECT_EQ(period(), QStringLiteral("5"));
    window.findChild<QAction *>(QStringLiteral("结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("结账完毕"));
    EXPECT_EQ(period(), QStringLiteral("6"));
    EXPECT_EQ(totals(5).size(), 1);

    // June has no vouchers: it closes all the same, and its row counts for nothing.
    window.findChild<QAction *>(QStringLiteral("结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("结账完毕"));
    EXPECT_EQ(period(), QStringLiteral("7"));
    EXPECT_EQ(totals(6), QStringList{"|-|-|-|0|0|0"});

    window.findChild<QAction *>(QStringLiteral("取消结账"))->trigger();
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("取消结账成功"));
    EXPECT_EQ(period(), QStringLiteral("6"));
    EXPECT_TRUE(totals(6).isEmpty());
    window.findChild<QAction *>(QStringLiteral("取消结账"))->trigger();
    EXPECT_EQ(period(), QStringLiteral("5"));
    EXPECT_TRUE(totals(5).isEmpty());
}

TEST_F(PeriodClosingTest, CancelAtPeriodOneKeepsOpeningBalances) {
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计) values (0, '1002', 5)"));
    EXPECT_EQ(PeriodClosing(*m_db, m_session).cancel(), Result::Cancelled);
    EXPECT_EQ(totals(0).size(), 1);
}

// Another program closes the month while this one is open: the period shown follows it, and
// this program's own closing of the stale month is refused.
TEST_F(PeriodClosingTest, MainWindowFollowsAClosingByAnotherProgram) {
    line("2012-01-20", "1002", 10, 0);
    MainWindow window(m_session, *m_db, *m_index, m_messages);
    Session stale = m_session;
    const auto other = anotherConnection();
    ASSERT_EQ(PeriodClosing(*other, m_session).close(), Result::Closed);
    EXPECT_EQ(PeriodClosing(*m_db, stale).close(), Result::PeriodChanged);

    window.followPeriod();
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("期间透明标签"))->text(),
              QStringLiteral("2"));
    EXPECT_EQ(m_session.currentPeriod, 2);
    EXPECT_EQ(totals(1).size(), 1);
}

} // namespace
