// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"
#include "statements/StatementFormat.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Session;

// The checks an accountant makes before filing: the three statements agree with each other
// and with the books. Each check compares two figures to the cent.
class StatementChecks {
public:
    struct Check {
        QString name; // what is compared, e.g. "现金净增加额 = 货币资金本期增加"
        QString firstLabel;  // the two figures' captions in a note
        QString secondLabel; // "现金净增加额", "货币资金本期增加"
        Money first;
        Money second;
        bool agrees = true;
        QString explanation; // why they may differ; only for a check that fails
    };

    StatementChecks(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The checks of `period` (start period … current), from the stored layouts.
    std::vector<Check> run(int period);

    // The table's titles and a check's cells: 检查项目, 金额一, 金额二, 结果.
    static QStringList titles();
    static QStringList cells(const Check &check);
    // One line per failed check: "报表勾稽不符: 现金净增加额 1,000.00 ≠ 货币资金本期增加
    // 1,130.00; …".
    static QStringList failureNotes(const std::vector<Check> &checks);
    static bool allAgree(const std::vector<Check> &checks);

private:
    Check balanceSheetTotals(const QList<QStringList> &rows, bool yearStart, Money uncarried);
    Check retainedProfit(int period, const QHash<QString, std::vector<std::optional<Money>>> &sheet,
                         Money uncarried);
    std::vector<Check> cash(int period,
                            const QHash<QString, std::vector<std::optional<Money>>> &sheet);
    Check carriedForward(int period);
    // 本年累计数 of the income statement's 净利润 line at `period`, less the months before the
    // start period that the opening balances already hold.
    std::optional<Money> netProfitSinceStart(int period);
    // What 3104 gave to 3101 and 2232 in the periods start … period.
    Money appropriations(int period);

    Database &m_db;
    const Session &m_session;
};
