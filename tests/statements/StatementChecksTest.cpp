// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementChecks.h"
#include "statements/MidYearBooks.h"
#include "support/MonthBooks.h"

#include <stdexcept>

namespace {

// A first quarter of 2012 that an accountant would file: opening balances, sales, a purchase,
// wages, a loan, interest, a profit distribution to 3101 and 2232 paid out, every cash line
// with its cash-flow item. January and February are carried forward and closed, March carried
// forward and left open.
class StatementChecksTest : public TestBooks {
public:
    // How a case breaks the books, each at its own point of the quarter.
    enum class Break { None, CashLineWithoutItem, ChangedAfterCarryForward, OneSidedOpening };

protected:
    void opening(const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (0,?,?,?)"),
                   {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    void line(int month, int number, const char *account, double debit, double credit,
              const char *cashFlow = nullptr) {
        monthBooks::line(*m_db, month, number, account, debit, credit, cashFlow);
    }
    // Closes the current month as it stands, without carrying forward again.
    void closeAsItStands() {
        m_db->exec(QStringLiteral("update 凭证 set 记账编号='001', 审核编号='001'"));
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
        m_session.maxClosedPeriod = m_session.currentPeriod;
        ++m_session.currentPeriod;
    }

    void buildQuarter(Break how = Break::None) {
        opening("1001", 5000, 0);
        opening("1002", 100000, 0);
        opening("3001", 0, 100000);
        opening("3104", 0, 5000);
        if (how == Break::OneSidedOpening)
            opening("1405", 2000, 0);

        line(1, 1, "1002", 11300, 0, "101"); // a sale
        line(1, 1, "5001", 0, 10000);
        line(1, 1, "2221", 0, 1300);
        line(1, 2, "1405", 4000, 0); // a purchase
        line(1, 2, "2221", 520, 0);
        line(1, 2, "1002", 0, 4520, "103");
        line(1, 3, "5401", 3000, 0); // its cost of sales
        line(1, 3, "1405", 0, 3000);
        line(1, 4, "5602", 2000, 0); // wages, owed and paid
        line(1, 4, "2211", 0, 2000);
        line(1, 5, "2211", 2000, 0);
        line(1, 5, "1002", 0, 2000, "104");
        line(1, 6, "1002", 50000, 0, "301"); // a loan
        line(1, 6, "2001", 0, 50000);
        line(1, 7, "5601", 300, 0); // fees in cash
        line(1, 7, "1001", 0, 300, "106");
        monthBooks::endMonth(*m_db, m_session, true);

        line(2, 1, "3104", 1200, 0); // the profit distributed: reserve and owners
        line(2, 1, "3101", 0, 470);
        line(2, 1, "2232", 0, 730);
        line(2, 2, "2232", 730, 0); // the owners paid
        line(2, 2, "1002", 0, 730, "305");
        line(2, 3, "5603", 250, 0); // interest
        line(2, 3, "1002", 0, 250, "304");
        line(2, 4, "1001", 565, 0, "101"); // a sale in cash
        line(2, 4, "5001", 0, 500);
        line(2, 4, "2221", 0, 65);
        monthBooks::endMonth(*m_db, m_session, false);
        if (how == Break::ChangedAfterCarryForward) {
            // The interest was 280: both lines put right, the carry-forward left as it was.
            m_db->exec(QStringLiteral("update 凭证 set 借方金额=? where 科目编码=? and 借方金额=?"),
                       {centsOf(280), QStringLiteral("5603"), centsOf(250)});
            m_db->exec(QStringLiteral("update 凭证 set 贷方金额=? where 流量编码=?"),
                       {centsOf(280), QStringLiteral("304")});
        }
        closeAsItStands();

        line(3, 1, "2001", 10000, 0); // part of the loan repaid
        line(3, 1, "1002", 0, 10000, "303");
        line(3, 2, "1002", 2260, 0, "101");
        line(3, 2, "5001", 0, 2000);
        line(3, 2, "2221", 0, 260);
        if (how == Break::CashLineWithoutItem) {
            line(3, 3, "1002", 500, 0);
            line(3, 3, "5301", 0, 500);
        }
        monthBooks::endMonth(*m_db, m_session, false);
    }

    std::vector<StatementChecks::Check> run(int period) {
        return StatementChecks(*m_db, m_session).run(period);
    }
    static QStringList failed(const std::vector<StatementChecks::Check> &checks) {
        QStringList names;
        for (const StatementChecks::Check &check : checks) {
            if (!check.agrees)
                names << check.firstLabel;
        }
        return names;
    }
    static const StatementChecks::Check &named(const std::vector<StatementChecks::Check> &checks,
                                               const QString &firstLabel) {
        for (const StatementChecks::Check &check : checks) {
            if (check.firstLabel == firstLabel)
                return check;
        }
        throw std::runtime_error("no such check");
    }
};

TEST_F(StatementChecksTest, AFiledQuarterAgreesInEveryMonth) {
    buildQuarter();
    ASSERT_EQ(m_session.currentPeriod, 3);
    for (int period = 1; period <= 3; ++period) {
        const auto checks = run(period);
        EXPECT_EQ(failed(checks), QStringList()) << "period " << period;
        EXPECT_TRUE(StatementChecks::failureNotes(checks).isEmpty());
    }
    const auto march = run(3);
    ASSERT_EQ(march.size(), 6u);
    // Profit 4,700 + 250 + 2,000 less the 1,200 distributed.
    const auto &retained = named(march, QStringLiteral("未分配利润本年增加"));
    EXPECT_EQ(retained.first, money(5750));
    EXPECT_EQ(StatementChecks::cells(retained),
              (QStringList{QStringLiteral("未分配利润本年增加 = 本年净利润减利润分配"),
                           QStringLiteral("5,750.00"), QStringLiteral("5,750.00"),
                           QStringLiteral("相符")}));
    EXPECT_EQ(named(march, QStringLiteral("现金净增加额(本期)")).first, money(-7740));
    // 11,300 − 4,520 − 2,000 + 50,000 − 300 − 730 − 250 + 565 − 10,000 + 2,260.
    EXPECT_EQ(named(march, QStringLiteral("现金净增加额(本年)")).second, money(46325));
    EXPECT_EQ(named(march, QStringLiteral("资产总计(年初数)")).first, money(105000));
}

struct BrokenQuarter {
    const char *name;
    StatementChecksTest::Break how;
    QStringList failing;    // first labels of the checks that fail in March
    const char *explaining; // a text of the failures' notes
};

class BrokenQuarterTest : public StatementChecksTest,
                          public ::testing::WithParamInterface<BrokenQuarter> {};

TEST_P(BrokenQuarterTest, FailsItsCheckAndSaysWhy) {
    buildQuarter(GetParam().how);
    const auto checks = run(3);
    EXPECT_EQ(failed(checks), GetParam().failing);
    EXPECT_FALSE(StatementChecks::allAgree(checks));
    const QStringList notes = StatementChecks::failureNotes(checks);
    ASSERT_EQ(notes.size(), GetParam().failing.size());
    EXPECT_TRUE(notes.join(QLatin1Char('\n')).contains(QString::fromUtf8(GetParam().explaining)))
        << notes.join(QLatin1Char('\n'));
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("报表勾稽不符: "))) << notes.first();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenQuarterTest,
    ::testing::Values(
        BrokenQuarter{"CashLineWithoutItem",
                      StatementChecksTest::Break::CashLineWithoutItem,
                      {QStringLiteral("现金净增加额(本期)"), QStringLiteral("现金净增加额(本年)")},
                      "现金净增加额(本期) -7,740.00 ≠ 货币资金本期增加 -7,240.00"},
        BrokenQuarter{"ChangedAfterCarryForward",
                      StatementChecksTest::Break::ChangedAfterCarryForward,
                      // What stays in 5603 also unbalances the balance sheet.
                      {QStringLiteral("资产总计(期末数)"), QStringLiteral("未分配利润本年增加"),
                       QStringLiteral("已结账月份损益类科目余额")},
                      "5603 财务费用 2月 余额 30.00"},
        BrokenQuarter{"OneSidedOpening",
                      StatementChecksTest::Break::OneSidedOpening,
                      {QStringLiteral("资产总计(期末数)"), QStringLiteral("资产总计(年初数)")},
                      "期初余额借贷不平衡"}),
    [](const ::testing::TestParamInfo<BrokenQuarter> &info) { return info.param.name; });

TEST_F(StatementChecksTest, ProfitNotYetCarriedForwardIsNamed) {
    m_session.currentPeriod = 1;
    line(1, 1, "1002", 1000, 0, "101");
    line(1, 1, "5001", 0, 1000);
    const auto checks = run(1);
    // Income still in its account also unbalances the balance sheet's end.
    EXPECT_EQ(failed(checks), (QStringList{QStringLiteral("资产总计(期末数)"),
                                           QStringLiteral("未分配利润本年增加")}));
    for (const QString &label :
         {QStringLiteral("资产总计(期末数)"), QStringLiteral("未分配利润本年增加")})
        EXPECT_TRUE(
            named(checks, label)
                .explanation.contains(QStringLiteral("收入减费用 1,000.00) 未结转到本年利润")))
            << named(checks, label).explanation;
}

class MidYearChecksTest : public MidYearBooks,
                          public ::testing::WithParamInterface<MidYearOpening> {};

// The months before July are in the openings: the profit they made is no increase of this
// year's books, however the operator entered them.
TEST_P(MidYearChecksTest, RetainedProfitCountsTheMonthsOfTheBooks) {
    buildMidYearBooks(GetParam());
    const auto checks = StatementChecks(*m_db, m_session).run(8);
    for (const StatementChecks::Check &check : checks) {
        if (check.firstLabel == QStringLiteral("未分配利润本年增加") ||
            check.firstLabel == QStringLiteral("已结账月份损益类科目余额")) {
            EXPECT_TRUE(check.agrees) << check.name << ": " << check.explanation;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Openings, MidYearChecksTest,
                         ::testing::Values(MidYearOpening::CarriedForward,
                                           MidYearOpening::NaturalSideOnly),
                         midYearOpeningName);

} // namespace
