// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Session.h"

// Pairs the account set's start year, not a running year, with the current period number.
QString Session::periodCaption() const {
    return QStringLiteral("%1 年 %2 月").arg(accountSet.startYear).arg(currentPeriod);
}
