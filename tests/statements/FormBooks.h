// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/MonthBooks.h"

// Books for the statutory forms: 5,000.00 cash at the year's start, sales of 1,000.00 in a
// closed January and 234.50 in an open February, both carried forward, so each form's two amount
// columns differ.
namespace formBooks {

inline void write(Database &db, Session &session) {
    db.exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) values "
                           "(0,'1001',?,0), (0,'3001',0,?)"),
            {centsOf(5000), centsOf(5000)});
    session.currentPeriod = 1;
    monthBooks::line(db, 1, 1, "1001", 1000, 0, "101");
    monthBooks::line(db, 1, 1, "5001", 0, 1000);
    monthBooks::endMonth(db, session, true);
    monthBooks::line(db, 2, 1, "1001", 234.5, 0, "101");
    monthBooks::line(db, 2, 1, "5001", 0, 234.5);
    monthBooks::endMonth(db, session, false); // the balance sheet balances
}

} // namespace formBooks
