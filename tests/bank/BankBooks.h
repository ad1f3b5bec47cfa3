// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bank/BankStore.h"
#include "data/Database.h"
#include "support/TestBooks.h"

#include <QDate>

// A small bank account over January and February 2012, with the usual differences: the
// opening balance of 1002 is 100,000.00.
//   books                                  bank
//   1-05 V1 收货款 +20,000                 1-05 +20,000
//   1-10 V2 付货款 支票号 1001 −5,000      1-12 −5,000 (1001)
//   1-15 V3 付运费 −800                    1-15 −800
//   1-17 V4 付运费 −800                    1-18 −800
//   1-20 V5 收货款 +3,000 and +2,000       1-20 +5,000 (one line: manual match)
//                                          1-31 −50 手续费 (the books lack it in January)
//   1-28 V6 付材料款 支票号 1002 −7,000    2-15 −7,000 (1002) (cheque presented late)
//   1-31 V7 存入现金 +4,000                2-01 +4,000 (deposit in transit)
//   2-10 V8 付一月手续费 −50
//                                          2-25 +30 利息 (the books lack it)
namespace bankBooks {

inline void line(Database &db, int number, const QDate &date, const QString &summary, double debit,
                 double credit, const QString &account = QStringLiteral("1002")) {
    db.exec(
        QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                       "贷方金额, 附件, 制单编号) values (?,?,?,?,?,?,1,'001')"),
        {number, date.toString(Qt::ISODate), summary, account, centsOf(debit), centsOf(credit)});
}

inline void openingBalance(Database &db, double amount) {
    db.exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                           "values (0, '1002', ?, 0)"),
            {centsOf(amount)});
}

inline void books(Database &db) {
    openingBalance(db, 100000);
    line(db, 1, QDate(2012, 1, 5), QStringLiteral("收货款"), 20000, 0);
    line(db, 1, QDate(2012, 1, 5), QStringLiteral("收货款"), 0, 20000, QStringLiteral("1122"));
    line(db, 2, QDate(2012, 1, 10), QStringLiteral("付货款 支票号 1001"), 0, 5000);
    line(db, 3, QDate(2012, 1, 15), QStringLiteral("付运费"), 0, 800);
    line(db, 4, QDate(2012, 1, 17), QStringLiteral("付运费"), 0, 800);
    line(db, 5, QDate(2012, 1, 20), QStringLiteral("收货款 甲"), 3000, 0);
    line(db, 5, QDate(2012, 1, 20), QStringLiteral("收货款 乙"), 2000, 0);
    line(db, 6, QDate(2012, 1, 28), QStringLiteral("付材料款 支票号 1002"), 0, 7000);
    line(db, 7, QDate(2012, 1, 31), QStringLiteral("存入现金"), 4000, 0);
    line(db, 1, QDate(2012, 2, 10), QStringLiteral("付一月手续费"), 0, 50);
}

// The statement as CSV text: two title lines, then the titles on the third row, money in and
// out in two columns in the bank's terms, and the running balance.
inline QString statementCsv() {
    return QStringLiteral("中国工商银行 账户明细\n"
                          "账号: 1234567890,,,,,\n"
                          "交易日期,摘要,票据号,借方发生额,贷方发生额,余额\n"
                          "2012-01-05,货款,,,20000.00,120000.00\n"
                          "2012-01-12,支票,1001,5000.00,,115000.00\n"
                          "2012-01-15,运费,,800.00,,114200.00\n"
                          "2012-01-18,运费,,800.00,,113400.00\n"
                          "2012-01-20,货款,,,5000.00,118400.00\n"
                          "2012-01-31,手续费,,50.00,,118350.00\n"
                          "2012-02-01,现金存入,,,4000.00,122350.00\n"
                          "2012-02-15,支票,1002,7000.00,,115350.00\n"
                          "2012-02-25,利息,,,30.00,115380.00\n"
                          "合计,,,13650.00,29030.00,\n");
}

} // namespace bankBooks
