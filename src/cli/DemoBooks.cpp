// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DemoBooks.h"

#include "app/Session.h"
#include "assets/Depreciation.h"
#include "assets/Workload.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Money.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/BatchMarking.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"

#include <map>

namespace {

// A line of a demo voucher: the account code, its debit and credit, and the cash-flow item code,
// which is null when the line has none.
struct Line {
    const char *account;
    Money debit;
    Money credit;
    const char *cashFlow;
};

// For example, yuan(1234) is 123400 cents.
Money yuan(qint64 whole) {
    return Money::fromCents(whole * 100);
}

// A step of the demo books that did not do what it should: the command fails with its text
// instead of leaving books that look whole.
[[noreturn]] void failStep(const QString &what, int month) {
    // For example, failStep("工作量未能保存", 3) throws a DatabaseError with the text 演示账套 3 月: 工作量未能保存.
    throw DatabaseError(QStringLiteral("演示账套 %1 月: %2").arg(month).arg(what));
}

// The fixed assets of the demo company. Opening assets entered the books before the year
// with their cost, accumulated depreciation and used months or workload; the others are
// bought in `month` of the year. Method 1 is straight-line over months, 2 by workload.
struct DemoAsset {
    const char *code;
    const char *name;
    const char *unit;
    int method;
    double total;        // months or workload over the asset's life
    double rate;         // residual-value rate
    qint64 cost;         // whole yuan
    const char *entered; // opening assets: "-MM-DD" of the entry date; null for the others
    int yearsBefore;     // opening assets: the entry date's year before the account set's
    qint64 accumulated;  // opening assets, whole yuan
    double used;         // opening assets
    // Zero for the opening assets.
    int month;           // bought during the year
    // The range of the monthly workload for workload-method assets; enterWorkloads draws a value
    // from workLow up to, but not including, workHigh.
    int workLow, workHigh;
};

// The opening assets' costs add up to 200000 + 60000 + 40000 = 300000 and their accumulated
// depreciation to 38000 + 17100 + 3800 = 58900, which are the figures openingBalances() relies on.
const DemoAsset kAssets[] = {
    {"0001", "办公楼", "栋", 1, 240, 0.05, 200000, "-06-30", 4, 38000, 40, 0, 0, 0},
    {"0002", "小轿车", "辆", 1, 60, 0.05, 60000, "-06-15", 2, 17100, 18, 0, 0, 0},
    {"0003", "数控机床", "台", 2, 20000, 0.05, 40000, "-09-01", 1, 3800, 2000, 0, 150, 260},
    {"0004", "货车", "辆", 1, 60, 0.05, 120000, nullptr, 0, 0, 0, 3, 0, 0},
    {"0005", "包装机", "台", 2, 10000, 0.04, 30000, nullptr, 0, 0, 0, 5, 300, 500},
    {"0006", "电脑", "台", 1, 36, 0, 9000, nullptr, 0, 0, 0, 8, 0, 0},
};

// A linear search over kAssets; it returns nullptr for a code that is not one of the demo assets.
const DemoAsset *assetOf(const QString &code) {
    for (const DemoAsset &asset : kAssets) {
        if (code == QString::fromUtf8(asset.code))
            return &asset;
    }
    return nullptr;
}

// 入库 and 出库 are fixed at 0 and 附件 at 1. The nine placeholders are bound in this order: number,
// date, summary, account, debit, credit, asset code, cash-flow code, maker number.
const char *const kInsertVoucherLine =
    "insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, "
    "资产编码, 流量编码, 附件, 制单编号) values (?,?,?,?,?,?,0,0,?,?,1,?)";

// Credit sales and purchases name the customer or supplier as 主项目.
const char *const kInsertPartnerLine =
    "insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, "
    "资产编码, 流量编码, 附件, 制单编号, 主项目编码) values (?,?,?,?,?,?,0,0,?,?,1,?,?)";

// partners() creates C0001 to C0300 and S001 to S040, and fill() draws partners from these same
// ranges.
constexpr int kCustomers = 300;
constexpr int kSuppliers = 40;

// A credit sale or purchase waiting for its payment.
struct DemoPayment {
    QString partner;
    Money amount;
    bool sale = true;
};

} // namespace

void DemoBooks::partners() {
    // A single prepared statement is reused for all 340 partners.
    QSqlQuery insert =
        m_db.prepare(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?,?)"));
    for (int i = 1; i <= kCustomers; ++i)
        Database::run(insert, {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0'))});
    for (int i = 1; i <= kSuppliers; ++i)
        Database::run(insert, {QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')),
                               QStringLiteral("供应商%1").arg(i, 3, 10, QLatin1Char('0'))});
}

// Written as period 0. Debits are 20000 + 500000 + 80000 + 300000 on 1601 = 900000; credits are
// 50000 + 700000 + 58900 on 1602 + 91100 = 900000, so the opening balances are even.
void DemoBooks::openingBalances() {
    // 1601 and 1602 open per asset with the opening assets' cost and depreciation
    // (300,000 and 58,900); 3104 evens the sides.
    const struct {
        const char *account;
        qint64 debit; // whole yuan
        qint64 credit;
    } balances[] = {{"1001", 20000, 0}, {"1002", 500000, 0}, {"1405", 80000, 0},
                    {"2202", 0, 50000}, {"3001", 0, 700000}, {"3104", 0, 91100}};
    const QString insert =
        QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 借方合计, 贷方合计, "
                       "入库合计, 出库合计) values (0,?,?,?,?,0,0)");
    for (const auto &b : balances)
        m_db.exec(insert, {QString::fromUtf8(b.account), QVariant(), yuan(b.debit).cents(),
                           yuan(b.credit).cents()});
    // Only opening assets get per-asset rows here; assets bought during the year reach 1601
    // through buyAssets() vouchers.
    for (const DemoAsset &asset : kAssets) {
        if (!asset.entered)
            continue;
        const QString code = QString::fromUtf8(asset.code);
        m_db.exec(insert, {Depreciation::kCostAccount, code, yuan(asset.cost).cents(), 0});
        m_db.exec(insert,
                  {Depreciation::kAccumulatedAccount, code, 0, yuan(asset.accumulated).cents()});
    }
}

void DemoBooks::assets() {
    const int year = m_session.accountSet.startYear;
    for (const DemoAsset &asset : kAssets) {
        const bool opening = asset.entered != nullptr;
        // The entry date is the start year minus yearsBefore, followed by the entered suffix.
        // Assets bought during the year get a null date and zero opening cost.
        m_db.exec(QStringLiteral("insert into 资产 (资产编码, 资产名称, 计量单位, 数量, 入账日期, "
                                 "年初原值, 年初折旧, 年初月份工作量, 总月份工作量, 残值率, "
                                 "折旧码, 备注) values (?,?,?,1,?,?,?,?,?,?,?,'')"),
                  {QString::fromUtf8(asset.code), QString::fromUtf8(asset.name),
                   QString::fromUtf8(asset.unit),
                   opening ? QVariant(QString::number(year - asset.yearsBefore) +
                                      QString::fromUtf8(asset.entered))
                           : QVariant(),
                   yuan(opening ? asset.cost : 0).cents(), yuan(asset.accumulated).cents(),
                   asset.used, asset.total, asset.rate, asset.method});
    }
}

void DemoBooks::buyAssets(int month, int number) {
    QSqlQuery insert = m_db.prepare(QString::fromUtf8(kInsertVoucherLine));
    // Every asset purchase is dated the 10th of its month.
    const QString date = sqlDates::toText(QDate(m_session.accountSet.startYear, month, 10));
    for (const DemoAsset &asset : kAssets) {
        if (asset.entered || asset.month != month)
            continue;
        const QString summary = QStringLiteral("购入") + QString::fromUtf8(asset.name);
        const QString code = QString::fromUtf8(asset.code);
        const qint64 cost = yuan(asset.cost).cents();
        Database::run(insert, {number, date, summary, Depreciation::kCostAccount, cost, 0, code,
                               QVariant(), m_session.user.number});
        // The bank line carries cash-flow item 205, and the cost line carries the asset code.
        Database::run(insert, {number, date, summary, QStringLiteral("1002"), 0, cost, QVariant(),
                               QStringLiteral("205"), m_session.user.number});
        // Each asset bought gets its own voucher under the next number.
        ++number;
    }
}

void DemoBooks::enterWorkloads(int month) {
    Workload workload(m_db, m_session);
    std::vector<Workload::Line> lines = workload.load(month);
    for (Workload::Line &line : lines) {
        const DemoAsset *asset = assetOf(line.code);
        // Work starts the month after the asset is bought.
        if (asset && (asset->entered || asset->month < month))
            line.workload = std::min(
                line.remaining,
                double(asset->workLow + m_random.bounded(asset->workHigh - asset->workLow)));
    }
    // Any result other than Saved aborts the fill.
    if (workload.save(month, lines).result != Workload::SaveResult::Saved)
        failStep(QStringLiteral("工作量未能保存"), month);
}

void DemoBooks::depreciate(int month) {
    Depreciation depreciation(m_db, m_session);
    std::vector<Depreciation::Line> lines = depreciation.load(month);
    // The lines are computed and saved before the voucher is written, so the voucher books the
    // amounts that were saved.
    depreciation.compute(lines, month);
    if (depreciation.save(month, lines).result != Depreciation::SaveResult::Saved)
        failStep(QStringLiteral("折旧未能保存"), month);
    const Money total = Depreciation::totals(lines).amount;
    // A month with nothing depreciated gets no voucher.
    if (total.isZero())
        return;
    const QVariantList bounds = sqlDates::monthBounds(m_session.accountSet.startYear, month);
    // Voucher numbers are counted within the month: the next one is the month's highest number
    // plus 1, or 1 when the month has no vouchers.
    const int number =
        m_db.scalar(QStringLiteral("select coalesce(max(凭证编号), 0) + 1 from 凭证 where 入账日期 "
                                   "between ? and ?"),
                    bounds)
            .toInt();
    // The voucher is dated on the month's last bound.
    const QString date = bounds.last().toString();
    Transaction transaction(m_db);
    ChangedParts parts;
    // This is taken before any line is inserted and is passed to OperationLog::append together
    // with the entry.
    parts.voucherBefore(m_db, m_session.accountSet.startYear, month, number);
    QSqlQuery insert = m_db.prepare(QString::fromUtf8(kInsertVoucherLine));
    // One debit on 5602 carries the whole total; the loop then adds a 1602 credit for each asset.
    Database::run(insert, {number, date, QStringLiteral("计提折旧"), QStringLiteral("5602"),
                           total.cents(), 0, QVariant(), QVariant(), m_session.user.number});
    for (const Depreciation::Line &line : lines) {
        // Assets with no amount or a zero amount get no credit line.
        if (!line.amount || line.amount->isZero())
            continue;
        Database::run(insert, {number, date, QStringLiteral("计提折旧-") + line.name,
                               Depreciation::kAccumulatedAccount, 0, line.amount->cents(),
                               line.code, QVariant(), m_session.user.number});
    }
    OperationLog::append(m_db, m_session.user, QStringLiteral("生成折旧凭证"),
                         OperationLog::voucherName(number, month), total.fixedText(), parts);
    // The voucher and its log entry commit together.
    transaction.commit();
}

void DemoBooks::fill(int lines, unsigned seed) {
    m_random.seed(seed);
    // Draws cents from low*100 up to, but not including, high*100.
    auto amount = [&](int low, int high) {
        return Money::fromCents(m_random.bounded(low * 100, high * 100));
    };
    const int year = m_session.accountSet.startYear;
    // For example, 1000 lines give 83 per month, and fewer than 12 lines give 1. The total is
    // approximate, because whole vouchers are written and payments that fall due also count.
    const int perMonth = std::max(1, lines / 12);
    {
        // The opening data and all the year's vouchers go into one transaction; the month-end
        // steps further down run after it commits.
        Transaction transaction(m_db);
        openingBalances();
        assets();
        partners();
        QSqlQuery insert = m_db.prepare(QString::fromUtf8(kInsertVoucherLine));
        QSqlQuery insertPartner = m_db.prepare(QString::fromUtf8(kInsertPartnerLine));
        // Payments fall due weeks after the sale or purchase, some late, some never.
        std::multimap<QDate, DemoPayment> pending;
        for (int month = 1; month <= 12; ++month) {
            const int days = QDate(year, month, 1).daysInMonth();
            int written = 0;
            int number = 1;
            const auto due = pending.lower_bound(QDate(year, month, 1));
            // Payments due in a month become its first vouchers, numbered from 1. Payments due
            // after December are never written.
            for (auto it = due;
                 it != pending.end() && it->first.month() == month && it->first.year() == year;
                 ++it, ++number) {
                const DemoPayment &payment = it->second;
                const QString date = sqlDates::toText(it->first);
                const bool sale = payment.sale;
                const QString summary =
                    sale ? QStringLiteral("收到货款") : QStringLiteral("支付货款");
                // For a sale: debit the bank with cash flow 101, credit 1122 naming the customer.
                // For a purchase: debit 2202 naming the supplier, credit the bank with cash flow
                // 103.
                Database::run(
                    insertPartner,
                    {number, date, summary, sale ? QStringLiteral("1002") : QStringLiteral("2202"),
                     payment.amount.cents(), 0, QVariant(),
                     sale ? QVariant(QStringLiteral("101")) : QVariant(), m_session.user.number,
                     sale ? QVariant() : QVariant(payment.partner)});
                Database::run(
                    insertPartner,
                    {number, date, summary, sale ? QStringLiteral("1122") : QStringLiteral("1002"),
                     0, payment.amount.cents(), QVariant(),
                     sale ? QVariant() : QVariant(QStringLiteral("103")), m_session.user.number,
                     sale ? QVariant(payment.partner) : QVariant()});
                written += 2;
            }
            // written counts lines, not vouchers, and the last voucher may push it past perMonth.
            for (; written < perMonth; ++number) {
                const QString date =
                    sqlDates::toText(QDate(year, month, 1 + m_random.bounded(days)));
                std::vector<Line> voucher;
                QString summary;
                const Money base = amount(100, 50000);
                // Tax is 13% of base, cost 60%, wages a quarter, cash a fifth and fees a tenth.
                // For example, a base of 1000.00 gives 130.00, 600.00, 250.00, 200.00 and 100.00.
                const Money tax = Money::fromRatio(base.cents() * 13, 100);
                const Money cost = Money::fromRatio(base.cents() * 6, 10);
                const Money wages = Money::fromRatio(base.cents(), 4);
                const Money cash = Money::fromRatio(base.cents(), 5);
                const Money fees = Money::fromRatio(base.cents(), 10);
                const Money none;
                // Sales lead, so the bank balance grows as in a going business.
                const int kind = m_random.bounded(10);
                // Half of all sales and purchases are made on credit.
                const bool onCredit = (kind < 6) && m_random.bounded(2) == 0;
                if (onCredit) {
                    const QDate day = sqlDates::fromText(date);
                    const bool sale = kind < 4;
                    const QString partner =
                        sale ? QStringLiteral("C%1").arg(1 + m_random.bounded(kCustomers), 4, 10,
                                                         QLatin1Char('0'))
                             : QStringLiteral("S%1").arg(1 + m_random.bounded(kSuppliers), 3, 10,
                                                         QLatin1Char('0'));
                    summary = sale ? QStringLiteral("赊销商品") : QStringLiteral("赊购原材料");
                    const QString account = sale ? QStringLiteral("1122") : QStringLiteral("1405");
                    // Most pay in two to eight weeks, one in eight late, one in twenty never.
                    const int chance = m_random.bounded(40);
                    // chance 0 to 1 (2 in 40) is never paid, 2 to 6 (5 in 40) waits 60 to 179
                    // days, and the rest wait 14 to 55 days.
                    const int wait = chance < 2   ? -1
                                     : chance < 7 ? 60 + m_random.bounded(120)
                                                  : 14 + m_random.bounded(42);
                    if (wait >= 0)
                        pending.insert({day.addDays(wait), {partner, base + tax, sale}});
                    // A credit sale debits 1122 by base + tax and credits 5001 and 2221. A credit
                    // purchase debits 1405 and 2221 and credits 2202 by base + tax. Only the 1122
                    // and 2202 lines name the partner.
                    Database::run(insertPartner,
                                  {number, date, summary, account,
                                   (base + (sale ? tax : none)).cents(), 0, QVariant(), QVariant(),
                                   m_session.user.number, sale ? QVariant(partner) : QVariant()});
                    Database::run(insertPartner,
                                  {number, date, summary,
                                   sale ? QStringLiteral("5001") : QStringLiteral("2221"),
                                   sale ? 0 : tax.cents(), sale ? base.cents() : 0, QVariant(),
                                   QVariant(), m_session.user.number, QVariant()});
                    Database::run(insertPartner,
                                  {number, date, summary,
                                   sale ? QStringLiteral("2221") : QStringLiteral("2202"), 0,
                                   (sale ? tax : base + tax).cents(), QVariant(), QVariant(),
                                   m_session.user.number, sale ? QVariant() : QVariant(partner)});
                    written += 3;
                    continue;
                }
                if (kind < 4) {
                    summary = QStringLiteral("销售商品");
                    voucher = {{"1002", base + tax, none, "101"},
                               {"5001", none, base, nullptr},
                               {"2221", none, tax, nullptr}};
                } else if (kind < 6) {
                    summary = QStringLiteral("采购原材料");
                    voucher = {{"1405", base, none, nullptr},
                               {"2221", tax, none, nullptr},
                               {"1002", none, base + tax, "103"}};
                } else if (kind < 8) {
                    summary = QStringLiteral("结转销售成本");
                    voucher = {{"5401", cost, none, nullptr}, {"1405", none, cost, nullptr}};
                } else if (kind == 8) {
                    summary = QStringLiteral("支付工资");
                    voucher = {{"5602", wages, none, nullptr}, {"1002", none, wages, "104"}};
                } else if (number % 2 == 0) {
                    summary = QStringLiteral("提取备用金");
                    voucher = {{"1001", cash, none, nullptr}, {"1002", none, cash, nullptr}};
                } else {
                    summary = QStringLiteral("支付费用");
                    voucher = {{"5601", fees, none, nullptr}, {"1001", none, fees, "106"}};
                }
                for (const Line &l : voucher) {
                    Database::run(insert, {number, date, summary, QString::fromUtf8(l.account),
                                           l.debit.cents(), l.credit.cents(), QVariant(),
                                           Database::textOrNull(QString::fromUtf8(l.cashFlow)),
                                           m_session.user.number});
                }
                written += int(voucher.size());
            }
            // Asset purchases continue numbering after the month's last voucher.
            buyAssets(month, number);
        }
        // One entry for the bulk of the books, not one per voucher: the fill stays fast.
        ChangedParts parts = ChangedParts::everything(m_db);
        OperationLog::append(m_db, m_session.user, QStringLiteral("生成演示账套"),
                             QStringLiteral("账套"),
                             QStringLiteral("期初余额, 资产, 凭证约 %1 行").arg(lines), parts);
        transaction.commit();
    }
    // Month end: workloads, depreciation with its voucher, then carry the profit forward,
    // post, audit and close; December stays open with its workloads entered and its
    // depreciation left for the operator.
    for (int month = 1; month <= 12; ++month) {
        // Set so that the services below act on this month.
        m_session.currentPeriod = month;
        enterWorkloads(month);
        if (month < 12)
            depreciate(month);
        // Only Unbalanced stops the fill; other results are accepted.
        const CarryForward::Result carried = CarryForward(m_db, m_session).generate(31).result;
        if (carried == CarryForward::Result::Unbalanced)
            failStep(CarryForward::message(carried), month);
        BatchMarking batch(m_db, m_session);
        // Posting comes before auditing, and each must return Done.
        for (const auto command : {BatchMarking::Command::Post, BatchMarking::Command::Audit}) {
            const BatchMarking::Result marked = batch.run(command);
            if (marked != BatchMarking::Result::Done)
                failStep(BatchMarking::message(command, marked), month);
        }
        // December is neither depreciated nor closed.
        if (month < 12) {
            const PeriodClosing::Result closed = PeriodClosing(m_db, m_session).close();
            if (closed != PeriodClosing::Result::Closed)
                failStep(PeriodClosing::message(closed), month);
        }
    }
}
