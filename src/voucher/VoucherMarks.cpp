// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/VoucherMarks.h"

#include "app/Rights.h"
#include "app/Session.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "voucher/VoucherStore.h"

namespace {
// Bind order for this suffix: voucher number, then the month's first and last date.
const QString kVoucher = QStringLiteral(" where 凭证编号=? and 入账日期 between ? and ?");
}

VoucherMarks::State VoucherMarks::stateOf(const VoucherKey &key) {
    // count(nullif(col, '')) counts only rows whose mark is neither null nor empty. A voucher
    // counts as posted or audited if any of its rows carries the mark.
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            "select count(*), count(nullif(记账编号, '')), count(nullif(审核编号, '')) from 凭证") +
            kVoucher,
        QVariantList{key.number} +
            sqlDates::monthBounds(m_session.accountSet.startYear, key.month));
    query.next();
    const int rows = query.value(0).toInt();
    // With no rows, all three flags are false, whatever the mark counts say.
    return {rows > 0, rows > 0 && query.value(1).toInt() > 0,
            rows > 0 && query.value(2).toInt() > 0};
}

void VoucherMarks::setMark(const VoucherKey &key, const QString &column, const QVariant &value,
                           const QString &action) {
    // The column name is put into the statement text, while the value and key are bound. The mark
    // and the log entry are written inside the caller's open transaction.
    m_db.exec(QStringLiteral("update 凭证 set %1=?").arg(column) + kVoucher,
              QVariantList{value, key.number} +
                  sqlDates::monthBounds(m_session.accountSet.startYear, key.month));
    OperationLog::append(m_db, m_session.user, action,
                         OperationLog::voucherName(key.number, key.month), QString());
}

VoucherMarks::Result VoucherMarks::post(const VoucherKey &key) {
    // The rights check runs before the transaction opens, so a refused user never takes the lock.
    if (!rights::decide(m_session.user, rights::Action::Post).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    // The closed-month and state reads run inside the transaction, so a closing or mark made
    // meanwhile is seen here. Each early return leaves the transaction uncommitted.
    if (VoucherStore::isMonthClosed(m_db, key.month))
        return Result::MonthClosed;
    const State state = stateOf(key);
    if (!state.exists)
        return Result::NoVoucher;
    // Posting a posted voucher is Unchanged, so it writes no log entry and no second chain record.
    if (state.posted)
        return Result::Unchanged;
    setMark(key, QStringLiteral("记账编号"), m_session.user.number, QStringLiteral("记账"));
    // The chain record is written in the same transaction as the mark, so either both are kept or
    // neither is.
    PostingChain::record(m_db, m_session.accountSet.startYear, key.month,
                         {PostingChain::keyOf(key.month, key.number)});
    transaction.commit();
    return Result::Done;
}

VoucherMarks::Result VoucherMarks::cancelPosting(const VoucherKey &key) {
    if (!rights::decide(m_session.user, rights::Action::CancelPosting).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    if (VoucherStore::isMonthClosed(m_db, key.month))
        return Result::MonthClosed;
    const State state = stateOf(key);
    if (!state.exists)
        return Result::NoVoucher;
    // As posting a posted voucher: nothing to log and no cancellation for the chain to match.
    if (!state.posted)
        return Result::Unchanged;
    // An audited voucher must have its audit cancelled first, so the order is post, audit, cancel
    // audit, cancel posting.
    if (state.audited)
        return Result::AuditedCannotUnpost;
    // An empty text is passed to textOrNull to clear the posting mark.
    setMark(key, QStringLiteral("记账编号"), Database::textOrNull(QString()),
            QStringLiteral("取消记账"));
    // This cancels the chain entry that post() recorded for the same key.
    PostingChain::cancel(m_db, {PostingChain::keyOf(key.month, key.number)});
    transaction.commit();
    return Result::Done;
}

VoucherMarks::Result VoucherMarks::audit(const VoucherKey &key) {
    if (!rights::decide(m_session.user, rights::Action::Audit).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    if (VoucherStore::isMonthClosed(m_db, key.month))
        return Result::MonthClosed;
    const State state = stateOf(key);
    if (!state.exists)
        return Result::NoVoucher;
    if (state.audited)
        return Result::Unchanged;
    // Checked after the Unchanged case, so an already audited voucher reports nothing, even when
    // it is not posted.
    if (!state.posted)
        return Result::NotPostedCannotAudit;
    setMark(key, QStringLiteral("审核编号"), m_session.user.number, QStringLiteral("审核"));
    transaction.commit();
    return Result::Done;
}

VoucherMarks::Result VoucherMarks::cancelAudit(const VoucherKey &key) {
    if (!rights::decide(m_session.user, rights::Action::CancelAudit).allowed())
        return Result::NotPermitted;
    Transaction transaction(m_db);
    if (VoucherStore::isMonthClosed(m_db, key.month))
        return Result::MonthClosed;
    // Apart from rights, month and existence, no state is checked. The mark is cleared and logged
    // whether or not it was set.
    if (!stateOf(key).exists)
        return Result::NoVoucher;
    setMark(key, QStringLiteral("审核编号"), Database::textOrNull(QString()),
            QStringLiteral("取消审核"));
    transaction.commit();
    return Result::Done;
}

QString VoucherMarks::message(Result result) {
    switch (result) {
    // Done and Unchanged give an empty text, so callers show nothing for them.
    case Result::Done:
    case Result::Unchanged:
        return {};
    case Result::NoVoucher:
        return QStringLiteral("本月没有这个凭证号的凭证, 请先保存凭证");
    case Result::NotPermitted:
        return QStringLiteral("权限不够");
    case Result::AuditedCannotUnpost:
        return QStringLiteral("凭证已审核,取消记账失败,请先取消审核");
    case Result::NotPostedCannotAudit:
        return QStringLiteral("凭证未记账,审核失败,请先记账");
    case Result::MonthClosed:
        return QStringLiteral("凭证所在的月份已结账, 记账和审核不能再改; 请先取消结账");
    }
    // Reached only if result holds a value outside the enumerators.
    return {};
}
