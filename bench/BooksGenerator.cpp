/*
 * Generates synthetic books for benchmarks. buildChart can add numbered sub-accounts under chosen
 * level-1 accounts, and it returns the accounts that take postings. writeOpeningBalances then
 * writes period-0 totals for those accounts. generateBooks writes random balanced vouchers month
 * by month and closes the first closedMonths months through PeriodClosing. All writes share one
 * Transaction, which is committed only after every close succeeds. A close that fails throws
 * before the commit.
 */
#include "BooksGenerator.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/PeriodClosing.h"

#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <stdexcept>

namespace {

// One row of the sub-account plan: the level-1 code to expand, a name prefix and how many numbered
// children to insert.
struct SubAccounts {
    const char *parent;
    const char *name;
    int count;
};

// 86 sub-accounts under 13 busy level-1 accounts: with the 64 preset ones about 150.
const SubAccounts kSubAccounts[] = {
    {"1002", "银行", 10},     {"1122", "客户", 20},    {"2202", "供应商", 20},
    {"5602", "管理费用", 12}, {"5601", "销售费用", 8}, {"2221", "税种", 6},
    {"1405", "商品", 5},      {"1221", "员工", 3},     {"2211", "工资项目", 2}};

// project marks the accounts whose voucher lines get a random main project code.
struct Account {
    QString code;
    QString category;
    bool project = false;
};

// The accounts that take postings: level-1 accounts without children and all sub-accounts.
std::vector<Account> buildChart(Database &db, bool twoLevel) {
    // Maps each level-1 code to its category, so inserted sub-accounts can inherit it.
    QHash<QString, QString> categories;
    QStringList level1;
    QSqlQuery query =
        db.exec(QStringLiteral("select 科目编码, 科目类别 from 科目 order by 科目编码"));
    while (query.next()) {
        level1 << query.value(0).toString();
        categories.insert(query.value(0).toString(), query.value(1).toString());
    }
    std::vector<Account> leaves;
    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into 科目 (科目编码, 科目名称, 科目类别, 流量, 主项目) values (?,?,?,?,?)"));
    for (const QString &code : level1) {
        const SubAccounts *subs = nullptr;
        // When twoLevel is false, subs stays null and every level-1 account becomes its own leaf.
        for (const SubAccounts &s : kSubAccounts) {
            if (twoLevel && code == QString::fromUtf8(s.parent))
                subs = &s;
        }
        // Only receivables (1122) and payables (2202) get project accounting.
        const bool project = code == QStringLiteral("1122") || code == QStringLiteral("2202");
        if (!subs) {
            leaves.push_back({code, categories.value(code), false});
            continue;
        }
        for (int i = 1; i <= subs->count; ++i) {
            // The code is the parent plus a two-digit index. For example, 1122 with i = 7 gives
            // 112207, named 客户7. The flow column is 1 only under 1002.
            const QString sub = code + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            Database::run(insert, {sub, QString::fromUtf8(subs->name) + QString::number(i),
                                   categories.value(code), int(code == QStringLiteral("1002")),
                                   int(project)});
            leaves.push_back({sub, categories.value(code), project});
        }
    }
    return leaves;
}

void writeOpeningBalances(Database &db, const std::vector<Account> &leaves,
                          QRandomGenerator &random) {
    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
        "values (0,?,?,?,0,0)"));
    // Amounts are in cents. bounded(1, 50000000) yields 1 to 49,999,999.
    qint64 debits = 0; // cents
    qint64 credits = 0;
    for (const Account &account : leaves) {
        const qint64 amount = random.bounded(1, 50000000);
        // Only 资产 and 负债 accounts get an opening row. Leaves in any other category start at zero.
        if (account.category == QStringLiteral("资产")) {
            Database::run(insert, {account.code, amount, 0});
            debits += amount;
        } else if (account.category == QStringLiteral("负债")) {
            Database::run(insert, {account.code, 0, amount});
            credits += amount;
        }
    }
    // Paid-in capital balances the opening balances.
    Database::run(insert, {QStringLiteral("3001"), 0, debits - credits});
}

} // namespace

GeneratedBooks generateBooks(Database &db, const BooksOptions &options) {
    QRandomGenerator random(options.seed);
    Transaction transaction(db);
    GeneratedBooks books;
    std::vector<Account> leaves = buildChart(db, options.twoLevelChart);
    // Counts every row in 科目, preset and inserted alike, not only the posting leaves.
    books.accounts = db.scalar(QStringLiteral("select count(*) from 科目")).toInt();
    std::vector<Account> banks;
    std::vector<Account> others;
    for (const Account &account : leaves)
        (account.code.startsWith(QStringLiteral("1002")) ? banks : others).push_back(account);
    if (options.twoLevelChart) {
        QSqlQuery project =
            db.prepare(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?,?)"));
        for (int i = 1; i <= 50; ++i)
            Database::run(project, {QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')),
                                    QStringLiteral("往来单位%1").arg(i)});
        writeOpeningBalances(db, leaves, random);
    }
    auto pick = [&]() -> const Account & {
        // About one line in seven goes to the bank.
        if (!banks.empty() && random.bounded(7) == 0)
            return banks[random.bounded(int(banks.size()))];
        return others[random.bounded(int(others.size()))];
    };

    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, "
        "主项目编码, 附件, 制单编号, 记账编号, 审核编号) values (?,?,?,?,?,?,0,0,?,1,'001',?,?)"));
    // Integer division: 1,000,000 lines gives 83,333 per month. A month stops once written reaches
    // perMonth, so its last voucher can overshoot by up to five lines. voucherLines reports the
    // lines actually written.
    const int perMonth = options.lines / 12;
    for (int month = 1; month <= 12; ++month) {
        // Bound to both 记账编号 and 审核编号. Months that will be closed get 001, and later months get
        // null.
        const QVariant stamp = month <= options.closedMonths
                                   ? QVariant(QStringLiteral("001"))
                                   : QVariant(QMetaType::fromType<QString>());
        int written = 0;
        // Voucher numbers restart at 1 in each month.
        for (int number = 1; written < perMonth; ++number) {
            const QString date = sqlDates::toText(
                QDate(options.year, month,
                      1 + random.bounded(QDate(options.year, month, 1).daysInMonth())));
            const QString summary = QStringLiteral("业务摘要%1").arg(number);
            auto line = [&](const Account &account, qint64 debit, qint64 credit) {
                const QVariant project =
                    account.project ? QVariant(QStringLiteral("P%1").arg(1 + random.bounded(50), 3,
                                                                         10, QLatin1Char('0')))
                                    : QVariant(QMetaType::fromType<QString>());
                Database::run(insert, {number, date, summary, account.code, debit, credit, project,
                                       stamp, stamp});
            };
            // Each voucher has one to five debit lines, then one credit line for their total, so
            // it always balances.
            const int debitLines = 1 + random.bounded(5);
            qint64 total = 0; // cents
            for (int i = 0; i < debitLines; ++i) {
                const qint64 amount = random.bounded(1, 10000000);
                total += amount;
                line(pick(), amount, 0);
            }
            line(pick(), 0, total);
            written += debitLines + 1;
        }
        books.voucherLines += written;
    }

    // Closes months 1 to closedMonths in order as an auditor. Each close needs its period set on
    // the session first.
    Session session;
    session.accountSet.startYear = options.year;
    session.user.permission = Permission::Auditor;
    for (int month = 1; month <= options.closedMonths; ++month) {
        session.currentPeriod = month;
        if (PeriodClosing(db, session).close() != PeriodClosing::Result::Closed)
            throw std::runtime_error("closing a generated month failed");
    }
    transaction.commit();
    return books;
}

// Keeps the option defaults: a one-level chart, no opening balances and no closed months.
void generateVouchers(Database &db, int year, int lines) {
    BooksOptions options;
    options.year = year;
    options.lines = lines;
    generateBooks(db, options);
}
