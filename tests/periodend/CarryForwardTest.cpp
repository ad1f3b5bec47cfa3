// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CarryForward.h"
#include "data/Database.h"
#include "support/TestBooks.h"

namespace {

using Result = CarryForward::Result;

// The books are open at period 2 of 2012, and every test line is voucher 1.
class CarryForwardTest : public TestBooks {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        openPeriod(2);
    }
    void line(const char *date, const char *account, double debit, double credit) {
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额) "
                           "values (1,?,?,?,?)"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    CarryForward carry() { return CarryForward(*m_db, m_session); }
    // Debit less credit of one account for the given month of any year, in yuan.
    double balanceOf(const char *account, int month) {
        return yuanOf(m_db->scalar(
            QStringLiteral("select sum(借方金额) - sum(贷方金额) from 凭证 "
                           "where 科目编码=? and cast(substr(入账日期,6,2) as integer)=?"),
            {QString::fromUtf8(account), month}));
    }
};

TEST_F(CarryForwardTest, NetMovementFollowsTheCategoryAndFormulasAddUp) {
    line("2012-02-03", "5001", 0, 1000);
    line("2012-02-04", "5001", 100, 0);
    line("2012-02-05", "5051", 0, 50);
    line("2012-02-06", "5602", 30.5, 0);
    line("2012-01-06", "5001", 0, 777); // another month
    CarryForward c = carry();
    // 5001 nets on the credit side: 1000 − 100 = 900, or 90000 cents. 5602 nets on the debit side,
    // 30.50. January's 777 is left out.
    EXPECT_EQ(c.netMovement(QStringLiteral("5001")).cents(), 90000);
    EXPECT_EQ(c.netMovement(QStringLiteral("5602")).cents(), 3050);
    // Formulas add net movements: 900 + 50 = 950. A code given twice counts twice, 50 + 50 = 100.
    // An unknown code or an empty formula gives 0.
    EXPECT_EQ(c.evaluate(QStringLiteral("5001+5051")).cents(), 95000);
    EXPECT_EQ(c.evaluate(QStringLiteral("5051+5051")).cents(), 10000);
    EXPECT_EQ(c.evaluate(QStringLiteral("9999")).cents(), 0);
    EXPECT_EQ(c.evaluate(QString()).cents(), 0);
    // Day 31 falls back to the month's last day, 29 February in the leap year 2012.
    EXPECT_EQ(c.voucherDate(31), QDate(2012, 2, 29));
    EXPECT_EQ(c.voucherDate(10), QDate(2012, 2, 10));
}

// Income is 1200 + 10 = 1210 and expenses are 300.25 + 20 = 320.25, so 3103 takes a credit of
// 889.75.
TEST_F(CarryForwardTest, PresetTemplateZeroesIncomeAndExpensesWithABalancedVoucher) {
    line("2012-02-03", "1002", 1200, 0);
    line("2012-02-03", "5001", 0, 1200);
    line("2012-02-04", "5602", 300.25, 0);
    line("2012-02-04", "5603", 20, 0);
    line("2012-02-04", "1001", 0, 320.25);
    line("2012-02-05", "5111", 0, 10);
    line("2012-02-05", "1002", 10, 0);
    ASSERT_FALSE(carry().load().empty());

    const CarryForward::Outcome outcome = carry().generate(31);
    ASSERT_EQ(outcome.result, Result::Generated);
    EXPECT_EQ(outcome.date, QDate(2012, 2, 29));
    // Number 2, as voucher 1 is already used in February.
    EXPECT_EQ(outcome.number, 2);
    for (const char *account : {"5001", "5111", "5602", "5603"})
        EXPECT_NEAR(balanceOf(account, 2), 0.0, 1e-9) << account;
    EXPECT_NEAR(balanceOf("3103", 2), -(1210 - 320.25), 1e-9);
    QSqlQuery sums = m_db->exec(
        QStringLiteral("select sum(借方金额), sum(贷方金额), count(*) from 凭证 where 凭证编号=2"));
    sums.next();
    EXPECT_NEAR(sums.value(0).toDouble(), sums.value(1).toDouble(), 1e-9);
    EXPECT_EQ(sums.value(2).toInt(), 6); // 5001, 5111, 3103 twice, 5602, 5603

    // Carried forward already: a second run finds nothing and says so.
    EXPECT_EQ(carry().generate(1).result, Result::NothingToCarry);
}

TEST_F(CarryForwardTest, SavingReplacesTheTemplateAndUnbalancedWritesNothing) {
    line("2012-02-03", "5001", 0, 100);
    // The empty middle line is dropped on saving, so two lines load back.
    carry().save({{QStringLiteral("收入"), QStringLiteral("5001"), QStringLiteral("5001"), {}},
                  {},
                  {QStringLiteral("利润"), QStringLiteral("3103"), {}, QStringLiteral("5051")}});
    const auto lines = carry().load();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].creditFormula, QStringLiteral("5051"));
    const int before = m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt();
    // 5051 has no movement, so the profit line's credit of 0 stands against a debit of 100 on
    // 5001. Generation is refused and no row is written.
    EXPECT_EQ(carry().generate(5).result, Result::Unbalanced);
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(), before);
}

} // namespace
