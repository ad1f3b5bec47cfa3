// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementEngine.h"
#include "data/Database.h"
#include "statements/StatementLayoutStore.h"
#include "support/TestBooks.h"

namespace {

// Every test runs in period 2, which is set after the base SetUp so that the base setup runs
// first.
class StatementEngineTest : public TestBooks {
protected:
    void SetUp() override {
        TestBooks::SetUp();
        m_session.currentPeriod = 2;
    }
    // Writes straight into 凭证, bypassing VoucherStore, so one-sided lines and any voucher number
    // can be set up.
    void voucherLine(const char *date, const char *account, double debit, double credit,
                     const char *cashFlow = nullptr, int number = 1) {
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                           "流量编码) values (?,?,?,?,?,?)"),
            {number, QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit),
             centsOf(credit),
             cashFlow ? QVariant(QString::fromUtf8(cashFlow)) : Database::textOrNull(QString())});
    }
    // Writes closed totals for any period: 0 for openings, 1 for January.
    void total(int period, const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (?,?,?,?)"),
                   {period, QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    // Takes the layout as given instead of loading the stored one. The period defaults to 2.
    StatementEngine::Result compute(StatementKind kind, const QList<QStringList> &layout,
                                    int period = 2) {
        return StatementEngine(*m_db, m_session).compute(kind, period, layout);
    }
    // Each side's formula is placed in both of its value columns. The results come back as
    // year-start figures in columns 2 and 6 and end figures in columns 3 and 7.
    static QStringList balanceRow(const QString &left, const QString &right) {
        return {QStringLiteral("项"), QStringLiteral("1"), left,  left,
                QStringLiteral("项"), QStringLiteral("2"), right, right};
    }
};

// For 1001, the opening 1,000 plus January's 300 − 100 gives 1,200 at the start of February.
// February's 50 − 20 then ends it at 1,230. Liabilities such as 2001 read as positive credit
// balances.
TEST_F(StatementEngineTest, BalanceSheetWorkingFiguresAndFormulaRules) {
    total(0, "1001", 1000, 0);
    total(1, "1001", 300, 100);
    voucherLine("2012-02-03", "1001", 50, 0);
    voucherLine("2012-02-04", "1001", 0, 20);
    voucherLine("2012-02-04", "100201", 250, 0); // a sub-account rolls into 1002
    total(0, "2001", 0, 800);
    const auto result = compute(StatementKind::BalanceSheet,
                                {balanceRow(QStringLiteral("1001+1002"), QStringLiteral("2001")),
                                 balanceRow(QStringLiteral("1001 +1002"), QStringLiteral("100")),
                                 balanceRow(QString(), QStringLiteral("9999"))});
    const auto &w = result.working;
    const auto row1001 = std::find_if(w.begin(), w.end(), [](auto &r) { return r.code == "1001"; });
    ASSERT_NE(row1001, w.end());
    EXPECT_EQ(row1001->values[0], money(1200.0)); // 期初余额
    EXPECT_EQ(row1001->values[3], money(1230.0)); // 期末余额
    EXPECT_EQ(row1001->values[4], money(1000.0)); // 年初余额
    const auto row2001 = std::find_if(w.begin(), w.end(), [](auto &r) { return r.code == "2001"; });
    EXPECT_EQ(row2001->values[0], money(800.0));
    EXPECT_EQ(row2001->values[3], money(800.0));

    // The year-start figure for 1001+1002 is 1,000, since 1002 had no opening.
    EXPECT_EQ(result.rows[0][3], QStringLiteral("1,480.00")); // 1230 + 250
    EXPECT_EQ(result.rows[0][2], QStringLiteral("1,000.00"));
    EXPECT_EQ(result.rows[0][7], QStringLiteral("800.00"));
    EXPECT_EQ(result.rows[1][3], QStringLiteral("1,480.00")); // blanks around codes go
    EXPECT_EQ(result.rows[1][7], QStringLiteral("0.00"));     // a plain number becomes 0
    EXPECT_TRUE(result.rows[2][3].isEmpty());                 // empty stays empty
    EXPECT_EQ(result.rows[2][7], QStringLiteral("0.00"));
    EXPECT_EQ(result.message, QStringLiteral("试算平衡")); // last row: empty and 0.00 are both 0
    // Codes that match no account are named, not silently counted as 0.
    ASSERT_EQ(result.notes.size(), 1);
    // Both unmatched codes are listed in the order they appear.
    EXPECT_TRUE(result.notes[0].endsWith(QStringLiteral("100, 9999"))) << result.notes[0];
}

// On its own, 1602 evaluates to −1,200. So "-1602" gives 1,200, "1601 - 1602" gives 5,000 + 1,200
// = 6,200, and "1601+1602" gives 5,000 − 1,200 = 3,800.
TEST_F(StatementEngineTest, MinusSubtractsACodeAndASignMayLead) {
    total(0, "1601", 5000, 0);
    total(0, "1602", 0, 1200); // accumulated depreciation: a credit balance on an asset account
    const auto result = compute(StatementKind::BalanceSheet,
                                {balanceRow(QStringLiteral("-1602"), QString()),
                                 balanceRow(QStringLiteral(" 1601 - 1602 "), QString()),
                                 balanceRow(QStringLiteral("1601+1602"), QString())});
    EXPECT_EQ(result.rows[0][3], QStringLiteral("1,200.00"));
    EXPECT_EQ(result.rows[1][3], QStringLiteral("6,200.00"));
    EXPECT_EQ(result.rows[2][3], QStringLiteral("3,800.00"));
    EXPECT_TRUE(result.notes.isEmpty());
}

// Only the last row's left end figure is compared with its right one. An unbalanced earlier row
// does not affect the message.
TEST_F(StatementEngineTest, TrialBalanceComparesTheLastRowOnly) {
    total(0, "1001", 500, 0);
    total(0, "3001", 0, 500);
    auto message = [&](const QList<QStringList> &layout) {
        return compute(StatementKind::BalanceSheet, layout).message;
    };
    EXPECT_EQ(message({balanceRow("1001", "2001"), balanceRow("1001", "3001")}),
              QStringLiteral("试算平衡"));
    EXPECT_EQ(message({balanceRow("1001", "3001"), balanceRow("1001", "2001")}),
              QStringLiteral("试算不平衡"));
    EXPECT_EQ(message({balanceRow("1001", "2001"), balanceRow({}, {})}),
              QStringLiteral("试算平衡"));
}

// February holds revenue of 10,000 and expenses of 3,000 + 2,000. January had revenue of 400 and
// 5602 of 100, carried forward by voucher 2. Year-to-date figures add January's movements without
// subtracting that carry-forward.
TEST_F(StatementEngineTest, IncomeStatementLengthAndCategoryRules) {
    voucherLine("2012-02-03", "5001", 0, 10000);
    voucherLine("2012-02-03", "5401", 3000, 0);
    voucherLine("2012-02-03", "5601", 2000, 0);
    // January, closed: income and expenses carried forward to 本年利润 by voucher 2.
    voucherLine("2012-01-10", "5001", 0, 400, nullptr, 1);
    voucherLine("2012-01-11", "5602", 100, 0, nullptr, 3);
    voucherLine("2012-01-31", "5001", 400, 0, nullptr, 2);
    voucherLine("2012-01-31", "3103", 0, 400, nullptr, 2);
    voucherLine("2012-01-31", "3103", 100, 0, nullptr, 2);
    voucherLine("2012-01-31", "5602", 0, 100, nullptr, 2);
    total(1, "5001", 400, 400);
    total(1, "5602", 100, 100);
    total(1, "3103", 100, 400);
    // Each case gives a formula with its expected month and year-to-date cells.
    struct Case {
        const char *formula;
        const char *period;
        const char *year;
    } cases[] = {
        {"5001", "10,000.00", "10,400.00"},
        {"5401+5601", "5,000.00", "5,000.00"},
        {"5001+5051+5401+5402+5601", "5,000.00", "5,400.00"},   // mixed: income − expenses
        {"5051+5402+5403+5601", "2,000.00", "2,000.00"},        // 19 characters: short
        {"5051+5402+5403+56011", "0.00", "0.00"},               // 20: short, matches none
        {"5051+5402+5403+5601+5602", "-2,000.00", "-2,100.00"}, // long, expenses only
        {"5001+5051+5111+5301+5999", "10,000.00", "10,400.00"}, // long, income only
        {"9999", "0.00", "0.00"},
    };
    // Each case is computed on its own one-row layout. The fifth column is text and must pass
    // through unchanged.
    for (const Case &c : cases) {
        const auto result =
            compute(StatementKind::IncomeStatement,
                    {{QStringLiteral("行"), QStringLiteral("1"), QString::fromUtf8(c.formula),
                      QString::fromUtf8(c.formula), QStringLiteral("上年")}});
        EXPECT_EQ(result.rows[0][2], QString::fromUtf8(c.period)) << c.formula;
        EXPECT_EQ(result.rows[0][3], QString::fromUtf8(c.year)) << c.formula;
        EXPECT_EQ(result.rows[0][4], QStringLiteral("上年"));
        EXPECT_EQ(result.message, QStringLiteral("计算完毕"));
    }
}

// The cash-flow items are replaced with 01 and 02, so the formulas refer only to these.
TEST_F(StatementEngineTest, CashFlowGrandTotalLeavesSubtotalsOut) {
    m_db->exec(QStringLiteral("delete from 流量"));
    m_db->exec(QStringLiteral(
        "insert into 流量 (流量编码, 流量名称) values ('01', '收款'), ('02', '付款')"));
    voucherLine("2012-02-03", "1002", 5000, 0, "01");
    voucherLine("2012-02-04", "1002", 0, 1200, "01");
    voucherLine("2012-02-05", "1001", 0, 2000, "02");
    voucherLine("2012-03-05", "1001", 0, 99, "02"); // another month
    const QList<QStringList> layout = {
        {QStringLiteral("流入"), "1", QStringLiteral("01"), QStringLiteral("100"), {}},
        {QStringLiteral("流出"), "2", QStringLiteral("02"), QStringLiteral("1,000.5"), {}},
        {QStringLiteral("净额合计"), "3", QStringLiteral("01+02"), QStringLiteral("77"), {}},
        {QStringLiteral("现金净增加额"), "4", QString(), QStringLiteral("9"), {}}};
    const auto result = compute(StatementKind::CashFlowStatement, layout);
    // Item 01 nets to 5,000 − 1,200 = 3,800 for February.
    EXPECT_EQ(result.working[0].values[0], money(3800));
    EXPECT_EQ(result.rows[2][2], QStringLiteral("1,800.00"));
    // The final row is 3,800 − 2,000 = 1,800. If the 01+02 subtotal row were added in as well, it
    // would read 3,600.
    EXPECT_EQ(result.rows[3][2], QStringLiteral("1,800.00"));
    // The year so far is computed from the same formulas, whatever was typed there, and totalled
    // the same way.
    EXPECT_EQ(result.rows[0][3], QStringLiteral("3,800.00"));
    EXPECT_EQ(result.rows[1][3], QStringLiteral("-2,000.00"));
    EXPECT_EQ(result.rows[2][3], QStringLiteral("1,800.00"));
    EXPECT_EQ(result.rows[3][3], QStringLiteral("1,800.00"));
    const auto march = compute(StatementKind::CashFlowStatement, layout, 3);
    EXPECT_EQ(march.rows[1][2], QStringLiteral("-99.00"));
    // The year to date for item 02 is −2,000 − 99. Its grand total is 3,800 − 2,099 = 1,701.
    EXPECT_EQ(march.rows[1][3], QStringLiteral("-2,099.00"));
    EXPECT_EQ(march.rows[3][3], QStringLiteral("1,701.00"));
}

TEST_F(StatementEngineTest, LayoutSavesWholeAndReloadsInOrder) {
    QList<QStringList> rows;
    // The captions contain an apostrophe, so quoting in the stored text is exercised. Row order
    // must survive the round trip.
    for (int i = 0; i < 30; ++i)
        rows << QStringList{QStringLiteral("行%1's").arg(i), QString::number(i),
                            QStringLiteral("5001"), QString(), QString()};
    StatementLayoutStore store(*m_db);
    store.save(StatementKind::IncomeStatement, rows, m_session.user);
    EXPECT_EQ(store.load(StatementKind::IncomeStatement), rows);

    // Makes inserting an item named 坏 into 利润表 fail, so that this save throws partway through.
    failInsertsWhere(QStringLiteral("利润表"), QStringLiteral("项目"), QStringLiteral("坏"));
    EXPECT_THROW(
        store.save(StatementKind::IncomeStatement, {{QStringLiteral("坏")}}, m_session.user),
        DatabaseError);
    // The failed save leaves the earlier 30 rows intact, so a layout is replaced only as a whole.
    EXPECT_EQ(store.load(StatementKind::IncomeStatement).size(), 30);
}

} // namespace
