// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "statements/StatementFormat.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

class Database;
class Session;
struct Totals;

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
        // What the operator should know about the figures: codes in formulas that match
        // nothing, cash lines without a cash-flow item. Shown under the statement.
        QStringList notes;
        // The operation log's head as the figures were read, for the foot of the paper form.
        QString logHead = {};
    };

    StatementEngine(Database &db, const Session &session) : m_db(db), m_session(session) {}

    std::vector<WorkingRow> workingRows(StatementKind kind, int period);
    // The movements the income statement reads, month by month: `months` holds the debit and
    // credit per account code of periods fromPeriod, fromPeriod + 1, … (as
    // PeriodBalances::monthlyMovements reads them); each loses that month's profit
    // carry-forward entries, so income and expenses show what the business did.
    std::vector<QHash<QString, Totals>>
    withoutCarryForward(std::vector<QHash<QString, Totals>> months, int fromPeriod);
    Result compute(StatementKind kind, int period, const QList<QStringList> &layout);

private:
    // Balance sheet: 期初余额, 借方合计, 贷方合计, 期末余额, 年初余额 of each level-1 account.
    std::vector<WorkingRow> balanceRows(int period);
    // Income statement: debit and credit of the period and of the year before it, profit
    // carry-forward entries left out, of each level-1 income and expense account. The year
    // before it counts the opening balances by PeriodBalances::incomeAndExpensesBefore.
    std::vector<WorkingRow> incomeRows(int period);
    // Cash-flow statement: the period's debit − credit of each cash-flow item, and the year's
    // from the start period to this one.
    std::vector<WorkingRow> cashFlowRows(int period);

    void computeBalanceSheet(Result &result, QSet<QString> &unknown);
    void computeIncomeStatement(Result &result, QSet<QString> &unknown);
    void computeCashFlowStatement(Result &result, QSet<QString> &unknown, int period);
    // Cash lines of the period without an item, which the statement cannot show.
    QString unassignedCashNote(int period);

    Database &m_db;
    const Session &m_session;
};
