// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Database.h"
#include "periodend/PeriodClosing.h"
#include "support/TestBooks.h"

#include <QSqlQuery>

// Books to close: voucher lines written straight into the table, the period rows read back.
class PeriodClosingTest : public TestBooks {
protected:
    using Result = PeriodClosing::Result;

    // Inserts one line of voucher 1 with its posting number set to '001'; `audited` decides
    // between an audit number of '001' and a null one. Money is passed through centsOf.
    void line(const char *date, const char *account, double debit, double credit,
              const char *asset = nullptr, const char *main = nullptr,
              const char *secondary = nullptr, double in = 0, bool audited = true) {
        // A non-null pointer is bound as its text, even when it is empty, as the "" case in the
        // test uses; a null pointer goes through Database::textOrNull.
        auto code = [](const char *v) {
            return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
        };
        m_db->exec(
            QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                           "入库, 出库, 资产编码, 主项目编码, 次项目编码, 记账编号, 审核编号) "
                           "values (1,?,?,?,?,?,0,?,?,?,'001',?)"),
            {QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit), centsOf(credit),
             in, code(asset), code(main), code(secondary),
             audited ? QVariant(QStringLiteral("001")) : Database::textOrNull(QString())});
    }
    // Reads one period's closing rows, ordered by the four code columns. The debit and credit
    // totals are formatted with Money, and every row is joined with '|', for example
    // "1601|A1|-|-|150|0|0".
    QStringList totals(int period) {
        QStringList rows;
        QSqlQuery q = m_db->exec(
            QStringLiteral("select 科目编码, coalesce(资产编码,'-'), coalesce(主项目编码,'-'), "
                           "coalesce(次项目编码,'-'), 借方合计, 贷方合计, 入库合计 from 结账 "
                           "where 结账期间=? order by 1,2,3,4"),
            {period});
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << (c == 4 || c == 5 ? Money::fromStored(q.value(c)).plainText()
                                           : q.value(c).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // A fresh PeriodClosing each time picks up the session as it stands.
    Result close() { return PeriodClosing(*m_db, m_session).close(); }
};
