// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CurrentPeriod.h"

#include "app/Session.h"
#include "data/Database.h"

PeriodState derivePeriodState(Database &db, int startPeriod) {
    PeriodState state;
    // Null when 结账 has no rows, i.e. nothing has been closed yet.
    const QVariant largest = db.scalar(QStringLiteral("select max(结账期间) from 结账"));
    if (largest.isNull()) {
        state.currentPeriod = startPeriod;
        return state;
    }
    state.maxClosedPeriod = largest.toInt();
    // Example: start 4 and largest closed 6 give 7. A largest of 0, as the opening rows of a new
    // year carry, is below the start, so the current period is 4.
    state.currentPeriod =
        state.maxClosedPeriod >= startPeriod ? state.maxClosedPeriod + 1 : startPeriod;
    // December is never closed; a stray period-12 row must not give a thirteenth month.
    if (state.currentPeriod > 12)
        state.currentPeriod = 12;
    return state;
}

bool periodStillCurrent(Database &db, const Session &session) {
    // The current period is read again from the books and compared with the one the session holds.
    return derivePeriodState(db, session.accountSet.startPeriod).currentPeriod ==
           session.currentPeriod;
}

QString periodChangedMessage() {
    return QStringLiteral("账套的当前期间已被其他程序改变 (结账或取消结账), 操作未完成; "
                          "请关闭窗口后重新打开再试");
}
