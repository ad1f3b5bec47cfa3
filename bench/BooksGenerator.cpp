#include "BooksGenerator.h"

#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"

#include <QRandomGenerator>
#include <QStringList>

void generateVouchers(Database &db, int year, int lines) {
    const QStringList debitAccounts = {"1001", "1002", "1122", "1405", "5602", "5601", "1601"};
    const QStringList creditAccounts = {"5001", "2202", "2221", "1002", "1001", "2211"};
    QRandomGenerator random(20121231);
    Transaction transaction(db);
    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, "
        "附件, 制单编号) values (?,?,?,?,?,?,0,0,1,'001')"));
    const int perMonth = lines / 12;
    for (int month = 1; month <= 12; ++month) {
        int written = 0;
        for (int number = 1; written < perMonth; ++number) {
            const QString date = sqlDates::toText(
                QDate(year, month, 1 + random.bounded(QDate(year, month, 1).daysInMonth())));
            const int debitLines = 1 + random.bounded(5);
            double total = 0;
            for (int i = 0; i < debitLines; ++i) {
                const double amount = random.bounded(1, 10000000) / 100.0;
                total += amount;
                Database::run(insert,
                              {number, date, QStringLiteral("业务摘要%1").arg(number),
                               debitAccounts[random.bounded(debitAccounts.size())], amount, 0.0});
            }
            Database::run(insert,
                          {number, date, QStringLiteral("业务摘要%1").arg(number),
                           creditAccounts[random.bounded(creditAccounts.size())], 0.0, total});
            written += debitLines + 1;
        }
    }
    transaction.commit();
}
