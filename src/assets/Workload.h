// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/PeriodRows.h"

#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

// The monthly workload of the workload-method assets (折旧码 2): which assets still have
// workload left before a period, and storing the period's workloads in 工作量.
class Workload {
public:
    struct Line {
        int position = 0; // place of the asset in the query result, 1-based
        QString code;
        QString name;
        QString unit;
        QString quantity;
        QString total;
        QString method;
        QString remark;
        std::optional<double> workload; // stored for the period; none when nothing stored
        double remaining = 0;           // before the period
        QString entryDate;              // first ten characters of 入账日期, or empty
    };

    // The failed index of a save is the line whose workload is above the remaining one.
    using SaveResult = periodRows::SaveResult;
    using SaveReport = periodRows::SaveReport;

    Workload(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Workload-method assets (code or name containing the search text) with workload left
    // before the period; an asset whose first voucher falls in the period enters the books
    // then and gets no workload in it.
    std::vector<Line> load(int period, const QString &search = QString()) const;
    // Stores every line's workload for the period (an empty one as 0), which must be the
    // current one. Stops at the first workload above the remaining one; lines above it stay.
    SaveReport save(int period, const std::vector<Line> &lines);

private:
    Database &m_db;
    const Session &m_session;
};
