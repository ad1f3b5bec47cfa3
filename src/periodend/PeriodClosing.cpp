// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/PeriodClosing.h"

#include "app/Rights.h"
#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"

// The checks run in order and the first failure wins: the right to close, then period 12 or later
// (so close() never writes a period-12 row), then whether the session's period is still the
// database's current one, and last any unaudited voucher row of the month.
PeriodClosing::Result PeriodClosing::check() {
    if (!rights::decide(m_session.user, rights::Action::ClosePeriod).allowed())
        return Result::NotPermitted;
    if (m_session.currentPeriod >= 12)
        return Result::YearEnd;
    if (!periodStillCurrent(m_db, m_session))
        return Result::PeriodChanged;
    // An 审核编号 that is NULL or empty text both count as unaudited; only whether the count exceeds 0
    // matters, not its size.
    const int unaudited =
        m_db.scalar(QStringLiteral("select count(*) from 凭证 where coalesce(审核编号, '')='' "
                                   "and 入账日期 between ? and ?"),
                    sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod))
            .toInt();
    return unaudited > 0 ? Result::UnauditedRows : Result::Closed;
}

PeriodClosing::Result PeriodClosing::close(const Progress &progress) {
    // The bar shows 0 of 80 before the checks and 80 of 80 only on success; a failed check returns
    // without the second call, so the caller's bar stays at the start.
    if (progress)
        progress(0, 80);
    // The transaction is opened before check() so the checks and the inserts run under the same
    // write lock; a failed check returns before commit().
    Transaction transaction(m_db);
    const Result checked = check();
    if (checked != Result::Closed)
        return checked;
    // 合计.* depends on groupedVoucherTotalsSql returning its columns in this insert's order. The
    // values are the period first (cast to integer for 结账期间), then the month's two bounds.
    // Example: closing March inserts one row per code combination, each with 结账期间 3.
    m_db.exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                             "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
                             "select cast(? as integer), 合计.* from (") +
                  groupedVoucherTotalsSql() + QStringLiteral(") 合计"),
              QVariantList{m_session.currentPeriod} +
                  sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    // A month without vouchers still closes: a row of zeros without an account marks it, so
    // the current period moves on and cancelling finds the month to reopen.
    if (!m_db.exists(QStringLiteral("select 1 from 结账 where 结账期间=? limit 1"),
                     {m_session.currentPeriod}))
        m_db.exec(QStringLiteral("insert into 结账 (结账期间, 借方合计, 贷方合计, 入库合计, "
                                 "出库合计) values (?, 0, 0, 0, 0)"),
                  {m_session.currentPeriod});
    // The log entry is written inside the same transaction, so it commits together with the rows.
    OperationLog::append(m_db, m_session.user, QStringLiteral("结账"),
                         QStringLiteral("%1 月").arg(m_session.currentPeriod), QString(),
                         ChangedParts().closing(m_session.currentPeriod));
    transaction.commit();
    if (progress)
        progress(80, 80);
    return Result::Closed;
}

// The empty-text filters and the four-column grouping are shared with YearEndTotals, which unions
// this query for an unclosed December, so a change here changes both.
QString PeriodClosing::groupedVoucherTotalsSql() {
    // One grouping on all four codes, NULLs kept apart, gives the rows of the eight code
    // patterns; rows with an empty-text code belong to no pattern and stay out.
    return QStringLiteral("select 科目编码, 资产编码, 主项目编码, 次项目编码, "
                          "sum(借方金额) as 借方合计, sum(贷方金额) as 贷方合计, "
                          "sum(入库) as 入库合计, sum(出库) as 出库合计 from 凭证 "
                          "where 入账日期 between ? and ? "
                          "and (资产编码 is null or 资产编码<>'') "
                          "and (主项目编码 is null or 主项目编码<>'') "
                          "and (次项目编码 is null or 次项目编码<>'') "
                          "group by 科目编码, 资产编码, 主项目编码, 次项目编码");
}

// This reopens the month before the current one. With the session at period 5, the 结账 rows of
// period 4 are deleted, so month 4 becomes open again.
PeriodClosing::Result PeriodClosing::cancel() {
    if (!rights::decide(m_session.user, rights::Action::ReopenPeriod).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    if (!periodStillCurrent(m_db, m_session))
        return Result::PeriodChanged;
    // At period 1 nothing goes: the opening balances (period 0) are never removed here.
    if (m_session.currentPeriod > 1) {
        m_db.exec(QStringLiteral("delete from 结账 where 结账期间=?"),
                  {m_session.currentPeriod - 1});
        // The log names the reopened month, which is the current period minus one.
        OperationLog::append(m_db, m_session.user, QStringLiteral("取消结账"),
                             QStringLiteral("%1 月").arg(m_session.currentPeriod - 1), QString(),
                             ChangedParts().closing(m_session.currentPeriod - 1));
    }
    // Cancelled is also returned at period 1, where nothing was removed or logged.
    transaction.commit();
    return Result::Cancelled;
}

// The final empty string is reached only for a value outside the enum.
QString PeriodClosing::message(Result result) {
    switch (result) {
    case Result::Closed:
        return QStringLiteral("结账完毕");
    case Result::Cancelled:
        return QStringLiteral("取消结账成功");
    case Result::NotPermitted:
        return QStringLiteral("权限不够");
    case Result::UnauditedRows:
        return QStringLiteral("结账失败,有凭证未记账或未审核");
    case Result::YearEnd:
        return QStringLiteral("年末不需结账,请新建下年账套");
    case Result::PeriodChanged:
        return periodChangedMessage();
    }
    return {};
}
