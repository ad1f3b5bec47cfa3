#include "periodend/BatchMarking.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"

namespace {
// A mark counts when it is neither NULL nor empty.
const QString kUnposted = QStringLiteral("ifnull(记账编号, '')=''");
const QString kPosted = QStringLiteral("ifnull(记账编号, '')<>''");
const QString kUnaudited = QStringLiteral("ifnull(审核编号, '')=''");
const QString kAudited = QStringLiteral("ifnull(审核编号, '')<>''");
} // namespace

int BatchMarking::count(const QString &condition) {
    return m_db
        .scalar(QStringLiteral("select count(*) from 凭证 where 入账日期 between ? and ? and ") +
                    condition,
                sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod))
        .toInt();
}

int BatchMarking::stamp(const QString &assignment, const QString &condition,
                        const QVariantList &values, const Progress &progress) {
    const int rows = count(condition);
    if (progress)
        progress(0, rows);
    m_db.exec(QStringLiteral("update 凭证 set %1 where 入账日期 between ? and ? and %2")
                  .arg(assignment, condition),
              values +
                  sqlDates::monthBounds(m_session.accountSet.startYear, m_session.currentPeriod));
    if (progress)
        progress(rows, rows);
    return rows;
}

BatchMarking::Result BatchMarking::run(Command command, const Progress &progress) {
    const Permission permission = m_session.user.permission;
    const bool poster = permissions::atLeast(permission, Permission::Poster);
    const bool auditor = permission == Permission::Auditor;
    Transaction transaction(m_db);
    // A month another program closed meanwhile keeps its marks.
    if (!periodStillCurrent(m_db, m_session))
        return Result::PeriodChanged;
    switch (command) {
    case Command::Post:
        if (!poster)
            return Result::NotPermitted;
        stamp(QStringLiteral("记账编号=?"), kUnposted, {m_session.user.number}, progress);
        break;
    case Command::CancelPosting:
        // The audited rows are reported before the permission, as operators know it.
        if (count(kAudited) > 0)
            return Result::AuditedRowsExist;
        if (!poster)
            return Result::NotPermitted;
        stamp(QStringLiteral("记账编号=null"), kUnaudited, {}, progress);
        break;
    case Command::Audit:
        if (count(kUnposted) > 0)
            return Result::UnpostedRowsExist;
        if (!auditor)
            return Result::NotPermitted;
        stamp(QStringLiteral("审核编号=?"), kUnaudited + QStringLiteral(" and ") + kPosted,
              {m_session.user.number}, progress);
        break;
    case Command::CancelAudit:
        if (!auditor)
            return Result::NotPermitted;
        stamp(QStringLiteral("审核编号=null"), QStringLiteral("1=1"), {}, progress);
        break;
    }
    transaction.commit();
    return Result::Done;
}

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
