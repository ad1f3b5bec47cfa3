// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/PeriodRows.h"

#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"

#include <QSqlQuery>

namespace periodRows {

// The period is checked against the session before the transaction and again inside it. Rows are
// stored in order until refused says no. The log entry and the commit happen even after a stop, so
// earlier rows stay: with count 5 and row 2 refused, rows 0 and 1 are stored, stored is 2 and
// failedIndex is 2.
SaveReport save(Database &db, const Session &session, const QString &action, int period, int count,
                const std::function<bool(int row)> &refused,
                const std::function<void(int row)> &store) {
    SaveReport report;
    if (period != session.currentPeriod) {
        report.result = SaveResult::NotCurrentPeriod;
        return report;
    }
    Transaction transaction(db);
    // Another program may have closed the month since it was shown.
    if (!periodStillCurrent(db, session)) {
        report.result = SaveResult::NotCurrentPeriod;
        return report;
    }
    for (int i = 0; i < count; ++i) {
        if (refused(i)) {
            report.result = SaveResult::Negative;
            report.failedIndex = i;
            break;
        }
        store(i);
        ++report.stored;
    }
    OperationLog::append(
        db, session.user, action, QStringLiteral("%1 月").arg(period),
        QStringLiteral("%1 行").arg(report.stored),
        ChangedParts{QStringLiteral("资产"), QStringLiteral("折旧"), QStringLiteral("工作量")});
    transaction.commit();
    return report;
}

// The update statement gets the fields before the key and the insert gets the key first, so each
// statement's placeholders must follow that order.
void upsert(Database &db, const QString &existsSql, const QString &updateSql,
            const QString &insertSql, const QVariantList &key, const QVariantList &fields) {
    if (db.exists(existsSql, key))
        db.exec(updateSql, fields + key);
    else
        db.exec(insertSql, key + fields);
}

// Sums each asset's workload over every period before the given one; an asset with no rows is
// absent from the hash.
QHash<QString, double> workloadsBefore(Database &db, int period) {
    QHash<QString, double> result;
    QSqlQuery work = db.exec(
        QStringLiteral(
            "select 资产编码, sum(月工作量) from 工作量 where 折旧期间<? group by 资产编码"),
        {period});
    while (work.next())
        result.insert(work.value(0).toString(), work.value(1).toDouble());
    return result;
}

} // namespace periodRows
