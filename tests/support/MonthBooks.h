// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"
#include "data/Database.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"
#include "support/TestBooks.h"

#include <QDate>

// Books kept month by month as an operator keeps them: lines written straight into the
// vouchers, each month's profit carried forward with the books' own template.
namespace monthBooks {

// A voucher line of the 10th of `month` in 2012, made by 001, with its cash-flow item if any.
inline void line(Database &db, int month, int number, const char *account, double debit,
                 double credit, const char *cashFlow = nullptr) {
    db.exec(
        QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, "
                       "贷方金额, 流量编码, 附件, 制单编号) values (?,?,'业务',?,?,?,?,1,'001')"),
        {number, QDate(2012, month, 10).toString(Qt::ISODate), QString::fromUtf8(account),
         centsOf(debit), centsOf(credit), Database::textOrNull(QString::fromUtf8(cashFlow))});
}

// Carries the current period's profit forward; with `close` posts, audits and closes it.
inline void endMonth(Database &db, Session &session, bool close) {
    ASSERT_EQ(CarryForward(db, session).generate(28).result, CarryForward::Result::Generated);
    if (!close)
        return;
    db.exec(QStringLiteral("update 凭证 set 记账编号='001', 审核编号='001'"));
    ASSERT_EQ(PeriodClosing(db, session).close(), PeriodClosing::Result::Closed);
    session.maxClosedPeriod = session.currentPeriod;
    ++session.currentPeriod;
}

} // namespace monthBooks
