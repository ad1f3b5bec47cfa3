#pragma once

class Database;

// The period the books are kept in now: the month after the last closed one, never below
// the start period; the start period when nothing is closed.
struct PeriodState {
    int maxClosedPeriod = 0;
    int currentPeriod = 1;
};

PeriodState derivePeriodState(Database &db, int startPeriod);
