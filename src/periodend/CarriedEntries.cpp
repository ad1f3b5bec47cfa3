// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CarriedEntries.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace {

// Used only when the template names no account outside the income and 损益 categories, so the totals
// always have at least one profit account to match.
const QString kDefaultProfitAccount = QStringLiteral("3103");

} // namespace

CarriedEntries::CarriedEntries(Database &db) : m_db(db) {
    // Takes the distinct trimmed codes of the template that 科目 does not list as 收入 or 损益; a code
    // missing from 科目 passes the not-exists test and counts as a profit account too.
    QSqlQuery query = m_db.exec(QStringLiteral(
        "select distinct trim(t.科目编码) from 结转 t where trim(t.科目编码)<>'' and "
        "not exists (select 1 from 科目 k where k.科目编码=trim(t.科目编码) and "
        "k.科目类别 in ('收入', '损益')) order by 1"));
    while (query.next())
        m_profitAccounts << query.value(0).toString();
    if (m_profitAccounts.isEmpty())
        m_profitAccounts << kDefaultProfitAccount;
}

QHash<QString, Totals> CarriedEntries::totals(const QVariantList &dateBounds, int length) const {
    // The carry-forward vouchers are few: find them through the code index, then read their
    // lines through the number index, each within its own month.
    QStringList accountRanges;
    // The values follow the placeholders in order: first the substring length of the select
    // column, then the two date bounds, then two bounds per profit account.
    QVariantList values{length};
    values += dateBounds;
    for (const QString &account : m_profitAccounts) {
        accountRanges << QStringLiteral("科目编码 between ? and ?");
        // Appending the highest code point makes the range take the code itself and every code
        // that begins with it, e.g. 3103 and 310301.
        values << account << account + QString::fromUcs4(U"\U0010FFFF", 1);
    }
    // A voucher is found by its number within its month. The join therefore reads only lines with
    // that number dated between the month's first and its '-31', which as text also covers shorter
    // months.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select substr(v.科目编码, 1, ?), sum(v.借方金额), sum(v.贷方金额) from "
                       "(select distinct 凭证编号 as 号, substr(入账日期, 1, 7) as 月 from 凭证%2"
                       "where 入账日期 between ? and ? and (%1)) c "
                       "join 凭证 v on v.凭证编号=c.号 and v.入账日期 between c.月 || '-01' and "
                       "c.月 || '-31' group by 1")
            .arg(accountRanges.join(QStringLiteral(" or ")),
                 m_db.indexedBy(QStringLiteral("凭证_科目日期"))),
        values);
    QHash<QString, Totals> byCode;
    while (query.next()) {
        Totals &totals = byCode[query.value(0).toString()];
        totals.debit += Money::fromStored(query.value(1));
        totals.credit += Money::fromStored(query.value(2));
    }
    return byCode;
}
