// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/YearEndChecks.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "periodend/CarriedEntries.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/YearEndTotals.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Vouchers named in a message: enough to find them, not a page of numbers.
constexpr int kNumbersShown = 10;

// The sign picks the side: -1500 reads 贷方 followed by 1500 grouped, and a positive balance reads
// 借方. Zero would read 借方, but balancesLeft skips zero balances.
QString balanceText(Money balance) {
    return balance.isNegative() ? QStringLiteral("贷方 %1").arg(formatting::groupedAmount(-balance))
                                : QStringLiteral("借方 %1").arg(formatting::groupedAmount(balance));
}

} // namespace

// The reasons are ordered as unclosed months, then unmarked December vouchers, then one sentence
// per account that still holds a balance.
QStringList YearEndChecks::problems() const {
    QStringList reasons;
    const QString months = monthsNotClosed();
    if (!months.isEmpty())
        reasons << months;
    const QString december = decemberNotMarked();
    if (!december.isEmpty())
        reasons << december;
    reasons << balancesLeft();
    return reasons;
}

QString YearEndChecks::monthsNotClosed() const {
    // The period is derived from the database rather than taken from the session, so a closing
    // done in another program counts.
    const PeriodState state = derivePeriodState(m_db, m_session.accountSet.startPeriod);
    // Reaching period 12 means every month up to 11 is closed; December itself is checked voucher
    // by voucher in decemberNotMarked.
    if (state.currentPeriod >= 12)
        return {};
    return QStringLiteral("%1–11 月尚未全部结账 (当前为 %2 月): 年末余额要包括全年的凭证, "
                          "请先逐月结账到 12 月")
        .arg(m_session.accountSet.startPeriod)
        .arg(state.currentPeriod);
}

QString YearEndChecks::decemberNotMarked() const {
    // DISTINCT on 凭证编号 counts vouchers rather than their lines. A voucher qualifies when either
    // 记账编号 or 审核编号 is NULL or empty.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select distinct 凭证编号 from 凭证 where 入账日期 between ? and ? and "
                       "(coalesce(记账编号, '')='' or coalesce(审核编号, '')='') "
                       "order by 凭证编号"),
        sqlDates::monthBounds(m_session.accountSet.startYear, 12));
    QStringList numbers;
    int count = 0;
    // Every row is read so the count is complete, but only the first ten numbers are kept. With 14
    // vouchers, the text says 14 and lists ten numbers followed by "…".
    while (query.next()) {
        if (++count <= kNumbersShown)
            numbers << query.value(0).toString();
    }
    if (count == 0)
        return {};
    if (count > kNumbersShown)
        numbers << QStringLiteral("…");
    return QStringLiteral("12 月有 %1 张凭证尚未记账或审核 (凭证号 %2)")
        .arg(count)
        .arg(numbers.join(QStringLiteral(", ")));
}

QStringList YearEndChecks::balancesLeft() const {
    // Per account, over all its project and asset splits.
    QMap<QString, Money> balances;
    // Debit minus credit is summed over every row of the account, using the same rows the export
    // shows, so the check judges exactly the figures that would become openings.
    for (const YearEndTotals::Row &row : YearEndTotals(m_db, m_session.accountSet.startYear).rows())
        balances[row.account] += row.debit - row.credit;
    // 3103 is used only when CarriedEntries names no profit accounts.
    QStringList profitAccounts = CarriedEntries(m_db).profitAccounts();
    if (profitAccounts.isEmpty())
        profitAccounts << QStringLiteral("3103");

    QStringList reasons;
    QSqlQuery accounts = m_db.exec(
        QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目 order by 科目编码"));
    // The chart is walked in code order, so the reasons come sorted by account. A code that has
    // totals but no 科目 row is never reported.
    while (accounts.next()) {
        const QString code = accounts.value(0).toString();
        const Money balance = balances.value(code);
        if (balance.isZero())
            continue;
        const QString name = accounts.value(1).toString();
        const QString category = accounts.value(2).toString();
        // Income and 损益 accounts get the carry-forward reason and skip the profit-account test.
        if (category == QStringLiteral("收入") || category == QStringLiteral("损益")) {
            reasons << QStringLiteral("科目 %1 %2 年末余额 %3: 损益尚未结转 (期末 → 结转 → "
                                      "生成凭证, 记账审核后再结转下年)")
                           .arg(code, name, balanceText(balance));
            continue;
        }
        for (const QString &profit : profitAccounts) {
            // This is a prefix match, so 3103 also catches sub-accounts such as 310301. The break
            // keeps one sentence per account even when several profit codes match.
            if (code.startsWith(profit)) {
                reasons << QStringLiteral("科目 %1 %2 年末余额 %3: 本年利润尚未转入利润分配 "
                                          "(请在 12 月填制凭证, 把余额转入 3104 利润分配)")
                               .arg(code, name, balanceText(balance));
                break;
            }
        }
    }
    return reasons;
}
