// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/PartnerBooks.h"

// The partner is recorded as the line's main project; the rest of the line is written by addLine.
void PartnerBooks::addPartnerLine(int number, const QString &date, const QString &account,
                                  const QString &partner, double debit, double credit,
                                  const QString &summary) {
    Extra extra;
    extra.summary = summary;
    extra.mainProject = partner;
    addLine(number, date, account, debit, credit, extra);
}

// Writes the item straight into 往来期初 with the amount in cents and a fixed summary.
void PartnerBooks::addDatedOpening(const QString &account, const QString &partner,
                                   const QString &date, double amount) {
    m_db->exec(QStringLiteral("insert into 往来期初 (科目编码, 往来单位, 日期, 摘要, 金额) "
                              "values (?,?,?,?,?)"),
               {account, partner, date, QStringLiteral("上年结转"), centsOf(amount)});
}
