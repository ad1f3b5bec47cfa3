#include "periodend/CurrentPeriod.h"

#include "data/Database.h"

PeriodState derivePeriodState(Database &db, int startPeriod) {
    PeriodState state;
    const QVariant largest = db.scalar(QStringLiteral("select max(结账期间) from 结账"));
    if (largest.isNull()) {
        state.currentPeriod = startPeriod;
        return state;
    }
    state.maxClosedPeriod = largest.toInt();
    state.currentPeriod =
        state.maxClosedPeriod >= startPeriod ? state.maxClosedPeriod + 1 : startPeriod;
    // December is never closed; a stray period-12 row must not give a thirteenth month.
    if (state.currentPeriod > 12)
        state.currentPeriod = 12;
    return state;
}
