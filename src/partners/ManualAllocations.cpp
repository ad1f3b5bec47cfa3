// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/ManualAllocations.h"

#include "data/Database.h"
#include "data/RowReader.h"

// The scope's code ranges select the rows; a non-empty partner narrows them to that one partner.
ManualAllocations::ManualAllocations(Database &db, const PartnerScope &scope,
                                     const QString &partner) {
    QVariantList values;
    QString sql = QStringLiteral("select 科目编码, 往来单位, 核销月份, 核销凭证编号, 核销行序, "
                                 "单据月份, 单据凭证编号, 单据行序, 金额 from 往来核销 where ") +
                  scope.sql(values);
    if (!partner.isEmpty()) {
        sql += QStringLiteral(" and 往来单位=?");
        values << partner;
    }
    // Ordered by 核销号 and then rowid, so each account and partner's list keeps the order in which
    // settlements were made.
    RowReader rows(db, sql + QStringLiteral(" order by 核销号, rowid"), values);
    while (rows.next()) {
        // Each row is also checked against the scope's prefixes, not only the SQL range.
        if (!scope.covers(rows.text(0)))
            continue;
        // Each entry pairs the settling line (month, voucher, place) with the item line it
        // settles, plus the amount.
        m_allocations[{rows.text(0), rows.text(1)}].push_back(
            {{rows.integer(2), rows.integer(3), rows.integer(4)},
             {rows.integer(5), rows.integer(6), rows.integer(7)},
             rows.money(8)});
    }
}
