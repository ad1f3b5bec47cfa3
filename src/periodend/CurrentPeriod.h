// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;

// The period the books are kept in now: the month after the last closed one, never below
// the start period; the start period when nothing is closed.
struct PeriodState {
    int maxClosedPeriod = 0;
    int currentPeriod = 1;
};

PeriodState derivePeriodState(Database &db, int startPeriod);

class Session;

// Inside a write transaction: whether the books' current period is still the session's.
// Another program may have closed or reopened a month since the session read it.
bool periodStillCurrent(Database &db, const Session &session);
// What the operator is told when it is not.
QString periodChangedMessage();
