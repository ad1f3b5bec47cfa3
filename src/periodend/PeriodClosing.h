#pragma once

#include <QString>
#include <functional>

class Database;
class Session;

// Closing turns the audited vouchers of the current period into period totals (结账 rows per
// account, asset, main and secondary project); cancelling removes the last closed period.
class PeriodClosing {
public:
    enum class Result { Closed, Cancelled, NotPermitted, UnauditedRows, YearEnd };
    using Progress = std::function<void(int done, int total)>;

    PeriodClosing(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The checks made before the closing window opens.
    Result check();
    // Writes the period's totals in one transaction: a failure leaves no row behind.
    Result close(const Progress &progress = {});
    Result cancel();

    static QString message(Result result);

private:
    Database &m_db;
    const Session &m_session;
};
