// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Database.h"
#include "periodend/YearEndTotals.h"
#include "support/TestBooks.h"

// Books for the year's closing totals: period rows and voucher lines written straight into
// the tables.
class YearEndBooks : public TestBooks {
protected:
    static QVariant code(const char *v) {
        return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
    }
    void total(int period, const char *account, const char *asset, const char *main,
               const char *secondary, double debit, double credit, double in = 0, double out = 0) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                                  "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
                                  "values (?,?,?,?,?,?,?,?,?)"),
                   {period, code(account), code(asset), code(main), code(secondary), centsOf(debit),
                    centsOf(credit), in, out});
    }
    void line(const char *date, const char *account, double debit, double credit,
              const char *asset = nullptr, const char *main = nullptr,
              const char *secondary = nullptr, double in = 0) {
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                           "入库, 出库, 资产编码, 主项目编码, 次项目编码) "
                           "values (1,?,?,?,?,?,0,?,?,?)"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit),
             in, code(asset), code(main), code(secondary)});
    }
    QStringList totals() {
        QStringList out;
        for (const YearEndTotals::Row &row : YearEndTotals(*m_db, 2012).rows())
            out << YearEndTotals::cells(row).join(QLatin1Char('|'));
        return out;
    }
    // A year of books: opening balances, two closed months, a month left open and
    // December's vouchers.
    void yearOfBooks() {
        total(0, "1001", nullptr, nullptr, nullptr, 1000, 0);
        total(0, "1122", nullptr, "P1", nullptr, 300, 0);
        total(0, "1601", "A1", nullptr, nullptr, 5000, 0);
        total(0, "4001", nullptr, nullptr, nullptr, 0, 6300);
        total(1, "1001", nullptr, nullptr, nullptr, 0.1, 50);
        total(1, "1122", nullptr, "P1", nullptr, 0.2, 0);
        total(11, "1405", nullptr, nullptr, nullptr, 70, 0, 7, 0);
        total(11, "1601", "", nullptr, nullptr, 1, 0); // an empty text counts as no asset
        line("2012-10-10", "1001", 999, 0);            // October is not closed: not in the totals
        line("2012-12-03", "1001", 20, 0);
        line("2012-12-04", "1001", 5, 0);
        line("2012-12-05", "1122", 0, 8, nullptr, "P1", "S1");
        line("2012-12-06", "1405", 0, 30, nullptr, nullptr, nullptr, 0);
        line("2012-12-07", "1601", 100, 0, "A1");
        line("2012-12-08", "1002", 9, 0, ""); // empty-text code: in no closing pattern
    }
};
