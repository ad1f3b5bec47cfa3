// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/BatchMarking.h"

#include "app/Rights.h"
#include "app/Session.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"

namespace {

// A mark counts when it is neither NULL nor empty.
QString rowsCondition(BatchMarking::Rows rows) {
    using Rows = BatchMarking::Rows;
    // A value outside the enum gets "0=1", which matches no row.
    switch (rows) {
    case Rows::Unposted:
        return QStringLiteral("coalesce(记账编号, '')=''");
    case Rows::Unaudited:
        return QStringLiteral("coalesce(审核编号, '')=''");
    case Rows::Audited:
        return QStringLiteral("coalesce(审核编号, '')<>''");
    case Rows::PostedUnaudited:
        return QStringLiteral("coalesce(审核编号, '')='' and coalesce(记账编号, '')<>''");
    case Rows::All:
        return QStringLiteral("1=1");
    }
    return QStringLiteral("0=1");
}

// Poster selects 记账编号; every other mark selects 审核编号.
QString markColumn(BatchMarking::Mark mark) {
    return mark == BatchMarking::Mark::Poster ? QStringLiteral("记账编号")
                                              : QStringLiteral("审核编号");
}

} // namespace

// Only vouchers whose 入账日期 lies within the bounds of the session's current month are counted.
int BatchMarking::count(Rows rows) {
    return m_db
        .scalar(QStringLiteral("select count(*) from 凭证 where 入账日期 between ? and ? and ") +
                    rowsCondition(rows),
                sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod))
        .toInt();
}

// The voucher numbers are turned into chain keys with the current period, in the form
// PostingChain::cancel takes.
QSet<qint64> BatchMarking::vouchersWith(Rows rows) {
    QSqlQuery query = m_db.exec(
        QStringLiteral("select distinct 凭证编号 from 凭证 where 入账日期 between ? and ? and ") +
            rowsCondition(rows),
        sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    QSet<qint64> keys;
    while (query.next())
        keys.insert(PostingChain::keyOf(m_session.currentPeriod, query.value(0).toInt()));
    return keys;
}

// Counts before updating, because the update can remove rows from the condition; for example,
// stamping auditors on PostedUnaudited rows leaves none of them matching. Progress is reported
// only as 0 and as the total.
int BatchMarking::stamp(Mark mark, const QVariant &operatorNumber, Rows rows,
                        const Progress &progress) {
    const int total = count(rows);
    if (progress)
        progress(0, total);
    setMark(mark, operatorNumber, rows);
    if (progress)
        progress(total, total);
    return total;
}

// One update covers the whole month. The mark value is bound first, ahead of the two month bounds,
// in the order of the placeholders.
void BatchMarking::setMark(Mark mark, const QVariant &operatorNumber, Rows rows) {
    m_db.exec(QStringLiteral("update 凭证 set %1=? where 入账日期 between ? and ? and %2")
                  .arg(markColumn(mark), rowsCondition(rows)),
              QVariantList{operatorNumber} +
                  sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
}

// The month is read before marking because after setMark no row is unposted any more. The chain is
// recorded after the marks are set, inside the caller's transaction.
int BatchMarking::postUnposted(const Progress &progress) {
    // One read of the month counts the rows to mark and hashes their vouchers for the chain.
    const PostingChain::MonthPosting posting = PostingChain::readMonthToPost(
        m_db, m_session.accountSet.startYear, m_session.currentPeriod);
    const int total = posting.unpostedLines();
    if (progress)
        progress(0, total);
    setMark(Mark::Poster, m_session.user.number, Rows::Unposted);
    PostingChain::record(m_db, posting);
    if (progress)
        progress(total, total);
    return total;
}

namespace {
QString actionOf(BatchMarking::Command command) {
    switch (command) {
    case BatchMarking::Command::Post:
        return QStringLiteral("批量记账");
    case BatchMarking::Command::CancelPosting:
        return QStringLiteral("批量取消记账");
    case BatchMarking::Command::Audit:
        return QStringLiteral("批量审核");
    case BatchMarking::Command::CancelAudit:
        return QStringLiteral("批量取消审核");
    }
    return {};
}
} // namespace

// The transaction opens before the period check, so every early return leaves without committing
// and only Done commits the marks together with the log entry.
BatchMarking::Result BatchMarking::run(Command command, const Progress &progress) {
    const auto may = [&](rights::Action action) {
        return rights::decide(m_session.user, action).allowed();
    };
    Transaction transaction(m_db);
    int marked = 0;
    // A month another program closed meanwhile keeps its marks.
    if (!periodStillCurrent(m_db, m_session))
        return Result::PeriodChanged;
    switch (command) {
    case Command::Post:
        if (!may(rights::Action::Post))
            return Result::NotPermitted;
        marked = postUnposted(progress);
        break;
    case Command::CancelPosting:
        // The audited rows are reported before the permission, as operators know it.
        if (count(Rows::Audited) > 0)
            return Result::AuditedRowsExist;
        if (!may(rights::Action::CancelPosting))
            return Result::NotPermitted;
        {
            // The vouchers are collected before the poster mark is cleared, since once cleared
            // they no longer match PostedUnaudited. Having no audited rows means Unaudited covers
            // the whole month.
            const QSet<qint64> cancelling = vouchersWith(Rows::PostedUnaudited);
            marked =
                stamp(Mark::Poster, Database::textOrNull(QString()), Rows::Unaudited, progress);
            PostingChain::cancel(m_db, cancelling);
        }
        break;
    case Command::Audit:
        // Auditing needs every line of the month posted first; otherwise nothing is stamped.
        if (count(Rows::Unposted) > 0)
            return Result::UnpostedRowsExist;
        if (!may(rights::Action::Audit))
            return Result::NotPermitted;
        marked = stamp(Mark::Auditor, m_session.user.number, Rows::PostedUnaudited, progress);
        break;
    case Command::CancelAudit:
        if (!may(rights::Action::CancelAudit))
            return Result::NotPermitted;
        // Clears the auditor on every row of the month, so the count is the month's row count,
        // including rows that were never audited.
        marked = stamp(Mark::Auditor, Database::textOrNull(QString()), Rows::All, progress);
        break;
    }
    // The log records the number of rows marked or cleared, not the number of vouchers.
    OperationLog::append(m_db, m_session.user, actionOf(command),
                         QStringLiteral("%1 月").arg(m_session.currentPeriod),
                         QStringLiteral("%1 行").arg(marked));
    transaction.commit();
    return Result::Done;
}

// A failure gets its own text whatever the command; only Done falls through to the success text
// for the command.
QString BatchMarking::message(Command command, Result result) {
    switch (result) {
    case Result::NotPermitted:
        return QStringLiteral("权限不够");
    case Result::AuditedRowsExist:
        return QStringLiteral("取消记账失败,有凭证已审核,请先批量取消审核");
    case Result::UnpostedRowsExist:
        return QStringLiteral("审核失败,有凭证未记账,请先批量记账");
    case Result::PeriodChanged:
        return periodChangedMessage();
    case Result::Done:
        break;
    }
    switch (command) {
    case Command::Post:
        return QStringLiteral("批量记账成功");
    case Command::CancelPosting:
        return QStringLiteral("批量取消记账成功");
    case Command::Audit:
        return QStringLiteral("批量审核成功");
    case Command::CancelAudit:
        return QStringLiteral("批量取消审核成功");
    }
    return {};
}
