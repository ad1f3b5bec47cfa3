// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/LedgerBooks.h"

#include "periodend/PeriodClosing.h"

#include <QFile>
#include <QTextStream>

// The flag is stored as 0 or 1 in the 流量 column. CashFlowDetail uses it to tell which accounts'
// rows need a cash flow item.
void LedgerBooks::addAccount(const QString &code, const QString &name, const QString &category,
                             bool cashFlow) {
    m_db->exec(
        QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别, 流量) values (?,?,?,?)"),
        {code, name, category, int(cashFlow)});
}

void LedgerBooks::addProject(const QString &code, const QString &name) {
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?,?)"), {code, name});
}

void LedgerBooks::addCashFlowItem(const QString &code, const QString &name) {
    m_db->exec(QStringLiteral("insert into 流量 (流量编码, 流量名称) values (?,?)"), {code, name});
}

// Each call inserts one voucher row, so a balanced voucher needs two calls with the same number
// and date. Amounts go through centsOf, 附件 is fixed at 1 and 制单编号 at '001', and optional texts go
// through Database::textOrNull.
void LedgerBooks::addLine(int number, const QString &date, const QString &account, double debit,
                          double credit, const Extra &extra) {
    m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                              "贷方金额, 入库, 出库, 资产编码, 主项目编码, 次项目编码, 流量编码, "
                              "附件, 制单编号, 记账编号, 审核编号) "
                              "values (?,?,?,?,?,?,?,?,?,?,?,?,1,'001',?,?)"),
               {number, date, extra.summary, account, centsOf(debit), centsOf(credit),
                extra.quantityIn, extra.quantityOut, Database::textOrNull(extra.asset),
                Database::textOrNull(extra.mainProject),
                Database::textOrNull(extra.secondaryProject), Database::textOrNull(extra.cashFlow),
                Database::textOrNull(extra.poster), Database::textOrNull(extra.auditor)});
}

// Inserts a period-0 row of 结账. The tests expect these rows in the balance brought forward into
// period 1.
void LedgerBooks::addOpening(const QString &account, double debit, double credit,
                             const QString &mainProject, double quantityIn, double quantityOut) {
    m_db->exec(
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 主项目编码, 借方合计, 贷方合计, "
                       "入库合计, 出库合计) values (0,?,?,?,?,?,?)"),
        {account, Database::textOrNull(mainProject), centsOf(debit), centsOf(credit), quantityIn,
         quantityOut});
}

// Closes the months one by one, from the session's current period up to last, and advances the
// session itself. Calls must therefore come in rising order: closeThrough(2) after closeThrough(1)
// closes only February.
void LedgerBooks::closeThrough(int last) {
    for (int period = m_session.currentPeriod; period <= last; ++period) {
        // Every row dated in the month gets poster and auditor '001' before closing. The text
        // range 2012-MM-01 to 2012-MM-31 covers every day of a month written in that form.
        m_db->exec(QStringLiteral("update 凭证 set 记账编号='001', 审核编号='001' "
                                  "where 入账日期 between ? and ?"),
                   {QStringLiteral("2012-%1-01").arg(period, 2, 10, QLatin1Char('0')),
                    QStringLiteral("2012-%1-31").arg(period, 2, 10, QLatin1Char('0'))});
        // An ASSERT inside a void helper returns only from this helper on failure.
        ASSERT_EQ(PeriodClosing(*m_db, m_session).close(), PeriodClosing::Result::Closed);
        // The session is moved on here, so later reports see the month just closed and the next
        // one as current.
        m_session.maxClosedPeriod = period;
        m_session.currentPeriod = period + 1;
    }
}

// Opening balances: 100201 debit 1000; 2202 credit 500; 1122 for P01 debit 300; 1405 debit
// 200 with 10 in stock. January and February are closed, March is open.
void LedgerBooks::buildSampleBooks() {
    // Removes any existing items, so the cash flow reports list only 01, 02 and 03.
    m_db->exec(QStringLiteral("delete from 流量")); // the sample keeps its own items only
    // Only the two bank accounts are flagged for cash flow. The other codes used below (1122,
    // 2202, 1405, 5001, 5602, 4001) are not added here.
    addAccount(QStringLiteral("100201"), QStringLiteral("工商银行"), QStringLiteral("资产"), true);
    addAccount(QStringLiteral("100202"), QStringLiteral("建设银行"), QStringLiteral("资产"), true);
    addProject(QStringLiteral("P01"), QStringLiteral("客户甲"));
    addProject(QStringLiteral("P02"), QStringLiteral("客户乙"));
    addCashFlowItem(QStringLiteral("01"), QStringLiteral("销售商品收到的现金"));
    addCashFlowItem(QStringLiteral("02"), QStringLiteral("支付其他与经营活动有关的现金"));
    addCashFlowItem(QStringLiteral("03"), QStringLiteral("取得借款收到的现金"));

    addOpening(QStringLiteral("100201"), 1000, 0);
    addOpening(QStringLiteral("2202"), 0, 500);
    addOpening(QStringLiteral("1122"), 300, 0, QStringLiteral("P01"));
    addOpening(QStringLiteral("1405"), 200, 0, {}, 10, 0);

    // with fills an Extra from a summary, main project, cash flow item and stock in/out, leaving
    // the other fields at their defaults.
    auto with = [](const QString &summary, const QString &project = {},
                   const QString &cashFlow = {}, double in = 0, double out = 0) {
        Extra extra;
        extra.summary = summary;
        extra.mainProject = project;
        extra.cashFlow = cashFlow;
        extra.quantityIn = in;
        extra.quantityOut = out;
        return extra;
    };
    // January: voucher 1 receives 200 into 100201 under item 01, and voucher 2 sells 150 on credit
    // to P01.
    addLine(1, "2012-01-05", "100201", 200, 0, with("销售收款", {}, "01"));
    addLine(1, "2012-01-05", "5001", 0, 200, with("销售收款"));
    addLine(2, "2012-01-20", "1122", 150, 0, with("赊销", "P01"));
    addLine(2, "2012-01-20", "5001", 0, 150, with("赊销"));
    closeThrough(1);
    // February: voucher 1 pays 30 out of 100201 under item 02, and voucher 2 buys 50 of stock with
    // 5 units in.
    addLine(1, "2012-02-10", "2202", 30, 0, with("付货款"));
    addLine(1, "2012-02-10", "100201", 0, 30, with("付货款", {}, "02"));
    addLine(2, "2012-02-15", "1405", 50, 0, with("进货", {}, {}, 5, 0));
    addLine(2, "2012-02-15", "2202", 0, 50, with("进货"));
    closeThrough(2);
    // March stays open. The 80 into 100202 carries no item, which makes it the unassigned row that
    // CashFlowDetail reports.
    addLine(1, "2012-03-03", "100202", 80, 0, with("销售收款"));
    addLine(1, "2012-03-03", "5001", 0, 80, with("销售收款"));
    addLine(2, "2012-03-08", "5602", 20.5, 0, with("办公费"));
    addLine(2, "2012-03-08", "100201", 0, 20.5, with("办公费", {}, "02"));
    addLine(3, "2012-03-09", "1122", 60, 0, with("赊销", "P02"));
    addLine(3, "2012-03-09", "5001", 0, 60, with("赊销"));
    // 3 units out leaves 10 + 5 - 3 = 12 in stock.
    addLine(4, "2012-03-20", "1405", 0, 20, with("领料", {}, {}, 0, 3));
    addLine(4, "2012-03-20", "4001", 20, 0, with("领料"));
}

namespace {

// Quotes a field only when it holds a comma or a double quote, doubling any quotes inside. For
// example, 1,170.00 becomes "1,170.00" and a"b becomes "a""b".
QString csvField(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Builds CSV text with the titles first, then one line per row.
void LedgerBooks::expectGolden(const QString &name, const QStringList &titles, int rows,
                               const std::function<QString(int row, int column)> &cell) {
    QString actual;
    QStringList fields;
    for (const QString &title : titles)
        fields << csvField(title);
    actual += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        // The column count comes from titles, so cell is asked for exactly titles.size() columns
        // in each row.
        for (int column = 0; column < titles.size(); ++column)
            fields << csvField(cell(row, column));
        actual += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    // QORVAN_LEDGER_GOLDEN is a string-literal macro joined to the "/" by literal concatenation.
    const QString path = QStringLiteral(QORVAN_LEDGER_GOLDEN "/") + name + QStringLiteral(".csv");
    QFile file(path);
    // When the variable is set, the file is rewritten with the actual text and no comparison is
    // made.
    if (qEnvironmentVariableIsSet("QORVAN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // The whole text is compared at once, so a different cell, row count or title fails the test.
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(file.readAll()).toStdString())
        << name.toStdString();
}
