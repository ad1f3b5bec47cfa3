#include "data/Database.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"
#include "support/TestBooks.h"
#include "voucher/VoucherStore.h"

namespace {

// A small year: opening balances, a closed January and an open February, both carried
// forward; the preset statements must agree with the books.
class PresetStatementsTest : public TestBooks {
protected:
    struct Line {
        const char *account;
        double debit;
        double credit;
        const char *cashFlow;
    };
    void voucher(const QDate &date, std::vector<Line> lines) {
        Voucher v;
        v.date = date;
        VoucherStore store(*m_db, m_session);
        v.number = store.nextNumber(date.month());
        for (const Line &l : lines) {
            VoucherLine line;
            line.summary = QStringLiteral("业务");
            line.accountCode = QString::fromUtf8(l.account);
            if (l.debit)
                line.debit = money(l.debit);
            if (l.credit)
                line.credit = money(l.credit);
            line.cashFlowCode = l.cashFlow ? QString::fromUtf8(l.cashFlow) : QString();
            v.lines.push_back(line);
        }
        ASSERT_EQ(store.save(v).result, VoucherStore::SaveResult::Saved);
    }
    void opening(const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (0,?,?,?)"),
                   {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    void carryForwardAndClose(bool close) {
        ASSERT_EQ(CarryForward(*m_db, m_session).generate(28).result,
                  CarryForward::Result::Generated);
        if (!close)
            return;
        BatchMarking batch(*m_db, m_session);
        ASSERT_EQ(batch.run(BatchMarking::Command::Post), BatchMarking::Result::Done);
        ASSERT_EQ(batch.run(BatchMarking::Command::Audit), BatchMarking::Result::Done);
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
        ++m_session.currentPeriod;
    }
    StatementEngine::Result compute(StatementKind kind) {
        return StatementEngine(*m_db, m_session)
            .compute(kind, m_session.currentPeriod, StatementLayoutStore(*m_db).load(kind));
    }
    static QString cell(const StatementEngine::Result &r, const QString &caption, int column) {
        for (const QStringList &row : r.rows) {
            if (row[0] == caption)
                return row[column];
        }
        return QStringLiteral("<none>");
    }
};

TEST_F(PresetStatementsTest, ThreeStatementsAgreeWithTheBooks) {
    opening("1001", 5000, 0);
    opening("1002", 100000, 0);
    opening("3001", 0, 105000);
    m_session.currentPeriod = 1;
    voucher(QDate(2012, 1, 5),
            {{"1002", 11300, 0, "101"}, {"5001", 0, 10000, nullptr}, {"2221", 0, 1300, nullptr}});
    voucher(QDate(2012, 1, 9), {{"5602", 2000, 0, nullptr}, {"1001", 0, 2000, "106"}});
    voucher(QDate(2012, 1, 12), {{"1405", 3000, 0, nullptr}, {"1002", 0, 3000, "103"}});
    voucher(QDate(2012, 1, 20), {{"5401", 1800, 0, nullptr}, {"1405", 0, 1800, nullptr}});
    carryForwardAndClose(true);
    voucher(QDate(2012, 2, 3),
            {{"1002", 5650, 0, "101"}, {"5001", 0, 5000, nullptr}, {"2221", 0, 650, nullptr}});
    voucher(QDate(2012, 2, 6), {{"5603", 100, 0, nullptr}, {"1002", 0, 100, "106"}});
    carryForwardAndClose(false);

    const auto balance = compute(StatementKind::BalanceSheet);
    EXPECT_EQ(balance.message, QStringLiteral("试算平衡"));
    EXPECT_EQ(cell(balance, QStringLiteral("资产总计"), 3), QStringLiteral("118,050.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("资产总计"), 2), QStringLiteral("105,000.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("货币资金"), 3), QStringLiteral("116,850.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("存货"), 3), QStringLiteral("1,200.00"));

    const auto income = compute(StatementKind::IncomeStatement);
    EXPECT_EQ(income.message, QStringLiteral("计算完毕"));
    const QString netProfit = QStringLiteral("四、净利润(净亏损以\"-\"号填列)");
    EXPECT_EQ(cell(income, netProfit, 2), QStringLiteral("4,900.00"));
    EXPECT_EQ(cell(income, netProfit, 3), QStringLiteral("11,100.00"));
    EXPECT_EQ(cell(income, QStringLiteral("一、营业收入"), 2), QStringLiteral("5,000.00"));
    EXPECT_EQ(cell(income, QStringLiteral("财务费用"), 2), QStringLiteral("100.00"));
    // The profit carried to 本年利润 this month.
    EXPECT_DOUBLE_EQ(
        yuanOf(m_db->scalar(QStringLiteral("select sum(贷方金额) - sum(借方金额) from 凭证 "
                                           "where 科目编码='3103' and 入账日期 like '2012-02%'"))),
        4900.0);

    const auto cash = compute(StatementKind::CashFlowStatement);
    EXPECT_EQ(cash.rows.last()[2], QStringLiteral("5,550.00"));
    EXPECT_EQ(cell(cash, QStringLiteral("经营活动产生的现金流量净额合计"), 2),
              QStringLiteral("5,550.00"));
}

} // namespace
