#pragma once

#include "data/Money.h"
#include "statements/StatementFormat.h"

#include <optional>
#include <vector>

class Database;
class Session;

// Computes a statement for one period: builds the working rows of source figures from the
// vouchers and period totals, and evaluates every formula cell of the layout.
class StatementEngine {
public:
    struct WorkingRow {
        QString code;
        QString name;
        QString category;
        // Source figures in working-grid column order from column 3; nullopt shows empty.
        std::vector<std::optional<Money>> values;
    };

    struct Result {
        std::vector<WorkingRow> working;
        QList<QStringList> rows; // the layout with computed figures in its formula cells
        QString message;         // "试算平衡", "试算不平衡" or "计算完毕"
    };

    StatementEngine(Database &db, const Session &session) : m_db(db), m_session(session) {}

    std::vector<WorkingRow> workingRows(StatementKind kind, int period);
    Result compute(StatementKind kind, int period, const QList<QStringList> &layout);

private:
    std::vector<WorkingRow> accountRows(int period, bool incomeOnly);
    std::vector<WorkingRow> cashFlowRows(int period);

    Database &m_db;
    const Session &m_session;
};
