#include "cli/DemoBooks.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"
#include "ui/Formatting.h"

#include <QRandomGenerator>

namespace {

struct Line {
    const char *account;
    double debit;
    double credit;
    const char *cashFlow;
};

} // namespace

void DemoBooks::openingBalances() {
    const struct {
        const char *account;
        double debit;
        double credit;
    } balances[] = {{"1001", 20000, 0},  {"1002", 500000, 0}, {"1405", 80000, 0},
                    {"1601", 300000, 0}, {"1602", 0, 60000},  {"2202", 0, 50000},
                    {"3001", 0, 700000}, {"3104", 0, 90000}};
    for (const auto &b : balances) {
        m_db.exec(
            QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计, 入库合计, "
                           "出库合计) values (0,?,?,?,0,0)"),
            {QString::fromUtf8(b.account), b.debit, b.credit});
    }
}

void DemoBooks::fill(int lines, unsigned seed) {
    QRandomGenerator random(seed);
    auto amount = [&](int low, int high) { return random.bounded(low * 100, high * 100) / 100.0; };
    const int year = m_session.accountSet.startYear;
    const int perMonth = std::max(1, lines / 12);
    {
        Transaction transaction(m_db);
        openingBalances();
        QSqlQuery insert = m_db.prepare(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                           "贷方金额, 入库, 出库, "
                           "流量编码, 附件, 制单编号) values (?,?,?,?,?,?,0,0,?,1,?)"));
        for (int month = 1; month <= 12; ++month) {
            const int days = QDate(year, month, 1).daysInMonth();
            int written = 0;
            for (int number = 1; written < perMonth; ++number) {
                const QString date = sqlDates::toText(QDate(year, month, 1 + random.bounded(days)));
                std::vector<Line> voucher;
                QString summary;
                const double base = amount(100, 50000);
                const double tax = formatting::roundToCents(base * 0.13);
                // Sales lead, so the bank balance grows as in a going business.
                const int kind = random.bounded(10);
                if (kind < 4) {
                    summary = QStringLiteral("销售商品");
                    voucher = {{"1002", base + tax, 0, "101"},
                               {"5001", 0, base, nullptr},
                               {"2221", 0, tax, nullptr}};
                } else if (kind < 6) {
                    summary = QStringLiteral("采购原材料");
                    voucher = {{"1405", base, 0, nullptr},
                               {"2221", tax, 0, nullptr},
                               {"1002", 0, base + tax, "103"}};
                } else if (kind < 8) {
                    summary = QStringLiteral("结转销售成本");
                    voucher = {{"5401", base * 0.6, 0, nullptr}, {"1405", 0, base * 0.6, nullptr}};
                } else if (kind == 8) {
                    summary = QStringLiteral("支付工资");
                    voucher = {{"5602", base / 4, 0, nullptr}, {"1002", 0, base / 4, "104"}};
                } else if (number % 2 == 0) {
                    summary = QStringLiteral("提取备用金");
                    voucher = {{"1001", base / 5, 0, nullptr}, {"1002", 0, base / 5, nullptr}};
                } else {
                    summary = QStringLiteral("支付费用");
                    voucher = {{"5601", base / 10, 0, nullptr}, {"1001", 0, base / 10, "106"}};
                }
                for (const Line &l : voucher) {
                    Database::run(insert, {number, date, summary, QString::fromUtf8(l.account),
                                           formatting::roundToCents(l.debit),
                                           formatting::roundToCents(l.credit),
                                           Database::textOrNull(QString::fromUtf8(l.cashFlow)),
                                           m_session.user.number});
                }
                written += int(voucher.size());
            }
        }
        transaction.commit();
    }
    // Month end: carry the profit forward, post, audit and close; December stays open.
    for (int month = 1; month <= 12; ++month) {
        m_session.currentPeriod = month;
        CarryForward(m_db, m_session).generate(31);
        BatchMarking batch(m_db, m_session);
        batch.run(BatchMarking::Command::Post);
        batch.run(BatchMarking::Command::Audit);
        if (month < 12)
            PeriodClosing(m_db, m_session).close();
    }
}
