// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

class Database;
class Session;

// What the two monthly asset tables (折旧, 工作量) share: one row per asset and period, stored
// only for the current period and read as sums of the months before one.
namespace periodRows {

enum class SaveResult { Saved, NotCurrentPeriod, Negative };
struct SaveReport {
    SaveResult result = SaveResult::Saved;
    int failedIndex = -1; // the first row refused
    int stored = 0;
};

// Stores rows 0 … count − 1 for the period, which must be the current one, in one
// transaction, logged as `action`. Stops at the first row `refused` says no to (Negative); the
// rows above it stay stored.
SaveReport save(Database &db, const Session &session, const QString &action, int period, int count,
                const std::function<bool(int row)> &refused,
                const std::function<void(int row)> &store);

// Updates the row that `existsSql` finds by the key, or inserts it: the update takes the
// fields then the key, the insert the key then the fields.
void upsert(Database &db, const QString &existsSql, const QString &updateSql,
            const QString &insertSql, const QVariantList &key, const QVariantList &fields);

// The workload each asset used in the months before the period.
QHash<QString, double> workloadsBefore(Database &db, int period);

} // namespace periodRows
