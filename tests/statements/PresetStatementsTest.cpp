// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Database.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"
#include "support/TestBooks.h"
#include "voucher/VoucherStore.h"

#include <algorithm>

namespace {

// A small year: opening balances, a closed January and an open February, both carried
// forward; the preset statements must agree with the books.
class PresetStatementsTest : public TestBooks {
protected:
    // One line of a test voucher. A zero debit or credit leaves that side unset, and a null
    // cashFlow leaves the line without a cash-flow item.
    struct Line {
        const char *account;
        double debit;
        double credit;
        const char *cashFlow;
    };
    // Saves a voucher through VoucherStore, as the program would, dated date and numbered by
    // nextNumber for the date's month. Every line gets the same summary. An ASSERT failure here
    // returns only from this helper, so the calling test runs on and reports its own failures as
    // well.
    void voucher(const QDate &date, std::vector<Line> lines) {
        Voucher v;
        v.date = date;
        VoucherStore store(*m_db, m_session);
        v.number = store.nextNumber(date.month());
        for (const Line &l : lines) {
            VoucherLine line;
            line.summary = QStringLiteral("业务");
            line.accountCode = QString::fromUtf8(l.account);
            // Only a non-zero amount is set, so each line keeps the other side at its default.
            if (l.debit)
                line.debit = money(l.debit);
            if (l.credit)
                line.credit = money(l.credit);
            line.cashFlowCode = l.cashFlow ? QString::fromUtf8(l.cashFlow) : QString();
            v.lines.push_back(line);
        }
        ASSERT_EQ(store.save(v).result, VoucherStore::SaveResult::Saved);
    }
    // Opening balances are 结账 totals for period 0, in cents through centsOf, written directly
    // rather than through vouchers.
    void opening(const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (0,?,?,?)"),
                   {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    // Generates the month's carry-forward voucher, then optionally posts, audits and closes the
    // month in that order. Closing is asserted only after both marks succeed. With close false,
    // the month stays open with its carry-forward in place, which is the state the statements are
    // read in.
    void carryForwardAndClose(bool close) {
        ASSERT_EQ(CarryForward(*m_db, m_session).generate(28).result,
                  CarryForward::Result::Generated);
        if (!close)
            return;
        BatchMarking batch(*m_db, m_session);
        ASSERT_EQ(batch.run(BatchMarking::Command::Post), BatchMarking::Result::Done);
        ASSERT_EQ(batch.run(BatchMarking::Command::Audit), BatchMarking::Result::Done);
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
        // Later vouchers and compute calls then fall in the next month.
        ++m_session.currentPeriod;
    }
    // Uses the layout stored for the kind, so these tests exercise the preset templates rather
    // than hand-written formulas.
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

// January profit is 10,000 − 2,000 − 1,800 = 6,200, and February's is 5,000 − 100 = 4,900. Cash
// ends at 1001: 5,000 − 2,000 = 3,000 plus 1002: 100,000 + 11,300 − 3,000 + 5,650 − 100 = 113,850,
// giving 116,850. Inventory is 3,000 − 1,800 = 1,200.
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
    // January is carried forward and closed, and the session moves to period 2.
    carryForwardAndClose(true);
    voucher(QDate(2012, 2, 3),
            {{"1002", 5650, 0, "101"}, {"5001", 0, 5000, nullptr}, {"2221", 0, 650, nullptr}});
    voucher(QDate(2012, 2, 6), {{"5603", 100, 0, nullptr}, {"1002", 0, 100, "106"}});
    // February is carried forward but left open, so the statements below are for period 2.
    carryForwardAndClose(false);

    const auto balance = compute(StatementKind::BalanceSheet);
    EXPECT_EQ(balance.message, QStringLiteral("试算平衡"));
    // Assets of 118,050 equal liabilities of 1,300 + 650 plus equity of 105,000 + 11,100.
    EXPECT_EQ(cell(balance, QStringLiteral("资产总计"), 3), QStringLiteral("118,050.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("资产总计"), 2), QStringLiteral("105,000.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("货币资金"), 3), QStringLiteral("116,850.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("存货"), 3), QStringLiteral("1,200.00"));

    const auto income = compute(StatementKind::IncomeStatement);
    EXPECT_EQ(income.message, QStringLiteral("计算完毕"));
    // The caption must match the template text exactly, escaped quotes included.
    const QString netProfit = QStringLiteral("四、净利润(净亏损以\"-\"号填列)");
    EXPECT_EQ(cell(income, netProfit, 2), QStringLiteral("4,900.00"));
    // Year to date is 6,200 from January plus 4,900 from February.
    EXPECT_EQ(cell(income, netProfit, 3), QStringLiteral("11,100.00"));
    EXPECT_EQ(cell(income, QStringLiteral("一、营业收入"), 2), QStringLiteral("5,000.00"));
    EXPECT_EQ(cell(income, QStringLiteral("财务费用"), 2), QStringLiteral("100.00"));
    // The profit carried to 本年利润 this month.
    EXPECT_DOUBLE_EQ(
        yuanOf(m_db->scalar(QStringLiteral("select sum(贷方金额) - sum(借方金额) from 凭证 "
                                           "where 科目编码='3103' and 入账日期 like '2012-02%'"))),
        4900.0);

    const auto cash = compute(StatementKind::CashFlowStatement);
    // February's cash lines all carry items, so the final row equals the operating net total:
    // 5,650 − 100 = 5,550.
    EXPECT_EQ(cash.rows.last()[2], QStringLiteral("5,550.00"));
    EXPECT_EQ(cell(cash, QStringLiteral("经营活动产生的现金流量净额合计"), 2),
              QStringLiteral("5,550.00"));
}

// Sales of 1,000 less a 100 return, expenses of 300 less a 100 refund: the statement shows
// each account's net movement, the same before and after the carry-forward, however the
// carry-forward came about.
TEST_F(PresetStatementsTest, ReturnsAndRefundsShowNetMovementsAroundTheCarryForward) {
    // Revenue nets to 1,000 − 100 = 900 and admin to 300 − 100 = 200, so operating profit is 700.
    // The year column equals the month because this is January.
    m_session.currentPeriod = 1;
    voucher(QDate(2012, 1, 5), {{"1002", 1000, 0, "101"}, {"5001", 0, 1000, nullptr}});
    voucher(QDate(2012, 1, 6), {{"5001", 100, 0, nullptr}, {"1002", 0, 100, "101"}});
    voucher(QDate(2012, 1, 7), {{"5602", 300, 0, nullptr}, {"1002", 0, 300, "106"}});
    voucher(QDate(2012, 1, 8), {{"1002", 100, 0, "106"}, {"5602", 0, 100, nullptr}});
    const QString revenue = QStringLiteral("一、营业收入");
    const QString admin = QStringLiteral("管理费用");
    const QString operating = QStringLiteral("二、营业利润(亏损以\"-\"号填列)");
    auto expectFigures = [&](const char *when) {
        const auto income = compute(StatementKind::IncomeStatement);
        EXPECT_EQ(cell(income, revenue, 2), QStringLiteral("900.00")) << when;
        EXPECT_EQ(cell(income, admin, 2), QStringLiteral("200.00")) << when;
        EXPECT_EQ(cell(income, operating, 2), QStringLiteral("700.00")) << when;
        EXPECT_EQ(cell(income, revenue, 3), QStringLiteral("900.00")) << when;
    };
    expectFigures("before the carry-forward");

    // The operator edits the template: another summary, the profit lines first.
    CarryForward carry(*m_db, m_session);
    std::vector<CarryForwardLine> edited = carry.load();
    // Moves the element at index 3 to the front, which assumes the preset template has at least
    // three lines.
    std::rotate(edited.begin(), edited.begin() + 3, edited.end());
    for (CarryForwardLine &line : edited)
        line.summary = QStringLiteral("月末结转");
    carry.save(edited);
    // Saving and generating from the edited template must leave the statement figures unchanged.
    ASSERT_EQ(carry.generate(31).result, CarryForward::Result::Generated);
    expectFigures("after the carry-forward");

    // A late sale carried forward by a second voucher, which is then changed by hand.
    voucher(QDate(2012, 1, 20), {{"1002", 50, 0, "101"}, {"5001", 0, 50, nullptr}});
    // Only the late 50 is still uncarried, so this second voucher carries it alone. Revenue
    // becomes 950 and operating profit 750.
    const CarryForward::Outcome second = carry.generate(31);
    ASSERT_EQ(second.result, CarryForward::Result::Generated);
    VoucherStore store(*m_db, m_session);
    // After the first line's summary is edited away from the template's, the income statement must
    // still read net movements of 950 and 750.
    std::optional<Voucher> handMade = store.load({second.number, 1});
    ASSERT_TRUE(handMade);
    handMade->lines.front().summary = QStringLiteral("补结转");
    ASSERT_EQ(store.save(*handMade, VoucherKey{second.number, 1}).result,
              VoucherStore::SaveResult::Saved);
    const auto income = compute(StatementKind::IncomeStatement);
    EXPECT_EQ(cell(income, revenue, 2), QStringLiteral("950.00"));
    EXPECT_EQ(cell(income, operating, 2), QStringLiteral("750.00"));

    // With both carry-forward vouchers in place, the balance sheet still balances.
    EXPECT_EQ(compute(StatementKind::BalanceSheet).message, QStringLiteral("试算平衡"));

    // Closed, February's year-to-date figures still leave the carry-forward out.
    BatchMarking batch(*m_db, m_session);
    ASSERT_EQ(batch.run(BatchMarking::Command::Post), BatchMarking::Result::Done);
    ASSERT_EQ(batch.run(BatchMarking::Command::Audit), BatchMarking::Result::Done);
    ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
    // Set directly rather than through the helper, because January was closed here by hand.
    m_session.currentPeriod = 2;
    voucher(QDate(2012, 2, 3), {{"1002", 10, 0, "101"}, {"5001", 0, 10, nullptr}});
    const auto february = compute(StatementKind::IncomeStatement);
    EXPECT_EQ(cell(february, revenue, 2), QStringLiteral("10.00"));
    // 950 from January plus February's 10. Admin stays at 200, so January's carry-forward credits
    // are not subtracted from the year-to-date figures.
    EXPECT_EQ(cell(february, revenue, 3), QStringLiteral("960.00"));
    EXPECT_EQ(cell(february, admin, 3), QStringLiteral("200.00"));
}

// A voucher on a sub-account is carried forward from that sub-account, so the month's
// balance sheet still balances; a template that names the sub-account itself counts it once.
TEST_F(PresetStatementsTest, CarryForwardReachesSubAccounts) {
    // Two sub-accounts of 5602, both in category 损益, so the carry-forward treats them as profit
    // and loss accounts.
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values "
                              "('560201', '办公费', '损益'), ('560202', '差旅费', '损益')"));
    m_session.currentPeriod = 1;
    voucher(QDate(2012, 1, 5), {{"560201", 300, 0, nullptr}, {"1001", 0, 300, "106"}});
    voucher(QDate(2012, 1, 6),
            {{"560202", 40, 0, nullptr}, {"5602", 10, 0, nullptr}, {"1001", 0, 50, "106"}});
    CarryForward carry(*m_db, m_session);
    // Only the generated lines are read; nothing is saved. Each 5602 account is credited with its
    // own balance: 10 on 5602, 300 on 560201 and 40 on 560202.
    std::vector<CarryForward::GeneratedLine> lines = carry.voucherLines();
    QStringList credited;
    for (const auto &line : lines) {
        if (line.account.startsWith(QStringLiteral("5602")))
            credited << line.account + QLatin1Char('=') + line.credit.plainText();
    }
    EXPECT_EQ(credited, (QStringList{"5602=10", "560201=300", "560202=40"}));

    // The template names 560201 itself as well: its line takes it, the 5602 line the rest.
    std::vector<CarryForwardLine> named = carry.load();
    // The appended template line names 560201 with a formula of 560201. Debits on 3103 are
    // extended by +560201 so the two sides still match.
    named.push_back({QStringLiteral("结转办公费"), QStringLiteral("560201"), QString(),
                     QStringLiteral("560201")});
    for (CarryForwardLine &line : named) {
        if (line.account == QStringLiteral("3103") && !line.debitFormula.isEmpty())
            line.debitFormula += QStringLiteral("+560201");
    }
    carry.save(named);
    Money debit, credit;
    credited.clear();
    for (const auto &line : carry.voucherLines()) {
        debit += line.debit;
        credit += line.credit;
        if (line.account.startsWith(QStringLiteral("5602")))
            credited << line.account + QLatin1Char('=') + line.credit.plainText();
    }
    // Total credits are 10 + 40 + 300 = 350. Had 560201 been counted by both the 5602 line and its
    // own line, the credits would be 650. Its 300 now comes last, from the appended line.
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(debit, money(350));
    EXPECT_EQ(credited, (QStringList{"5602=10", "560202=40", "560201=300"}));

    carryForwardAndClose(true);
    EXPECT_EQ(compute(StatementKind::BalanceSheet).message, QStringLiteral("试算平衡"));
    // For period 1, every 5602 account's debit and credit totals must be equal, so each
    // sub-account was carried to zero.
    EXPECT_FALSE(m_db->exists(QStringLiteral(
        "select 1 from 结账 where 结账期间=1 and 科目编码 like '5602%' group by 科目编码 "
        "having sum(借方合计)<>sum(贷方合计)")));
}

// Cash lines without a cash-flow item cannot be in the statement: it says how many and how
// much, so the statement's total and the change of cash can be told apart.
TEST_F(PresetStatementsTest, CashLinesWithoutAnItemAreNamedUnderTheStatement) {
    m_session.currentPeriod = 1;
    // 350 received with item 101. The 60 and 40 paid out have no item, so the change of cash is
    // 350 − 100 = 250.
    voucher(QDate(2012, 1, 5), {{"1002", 350, 0, "101"}, {"5001", 0, 350, nullptr}});
    voucher(QDate(2012, 1, 6), {{"5602", 60, 0, nullptr}, {"1001", 0, 60, nullptr}});
    voucher(QDate(2012, 1, 7), {{"5602", 40, 0, nullptr}, {"1002", 0, 40, nullptr}});
    const auto cash = compute(StatementKind::CashFlowStatement);
    EXPECT_EQ(cash.rows.last()[2], QStringLiteral("350.00")); // the change of cash is 250
    ASSERT_EQ(cash.notes.size(), 1);
    // The note counts the two lines without an item and sums their amount as −100.00.
    EXPECT_TRUE(cash.notes[0].contains(QStringLiteral("2 行"))) << cash.notes[0];
    EXPECT_TRUE(cash.notes[0].contains(QStringLiteral("-100.00"))) << cash.notes[0];
    // The preset layouts name only codes the preset books hold.
    EXPECT_TRUE(compute(StatementKind::BalanceSheet).notes.isEmpty());
    EXPECT_TRUE(compute(StatementKind::IncomeStatement).notes.isEmpty());
}

// 减:累计折旧 shows the depreciation as a positive amount; the net value and the totals are
// unchanged.
TEST_F(PresetStatementsTest, AccumulatedDepreciationShowsPositive) {
    // Fixed assets of 5,000 less 1,200 depreciation equal capital of 3,800, so the sheet balances.
    opening("1601", 5000, 0);
    opening("1602", 0, 1200);
    opening("3001", 0, 3800);
    m_session.currentPeriod = 1;
    const auto balance = compute(StatementKind::BalanceSheet);
    EXPECT_EQ(cell(balance, QStringLiteral("减:累计折旧"), 3), QStringLiteral("1,200.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("固定资产账面价值"), 3), QStringLiteral("3,800.00"));
    EXPECT_EQ(cell(balance, QStringLiteral("资产总计"), 3), QStringLiteral("3,800.00"));
    EXPECT_EQ(balance.message, QStringLiteral("试算平衡"));
}

} // namespace
