// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/Highlight.h"
#include "ledgers/LedgerCodes.h"
#include "ledgers/PeriodBalances.h"
#include "voucher/QueryConditions.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class Session;

// 汇总表: the voucher rows matching code conditions over a range of periods, grouped by account
// and by the fields the conditions name, each group with its balance brought forward,
// movements and closing balance; groups with a balance and no movement are listed too.
class SummaryTable {
public:
    struct Line {
        int number = 0;
        LedgerCodes codes; // the codes of the fields grouped by; the others stay empty
        QString accountName, assetName, mainProjectName, secondaryProjectName;
        std::optional<Money> opening;
        std::optional<Totals> movement; // empty for a group without movement in the range
        std::optional<Money> closing;
        std::optional<double> openingStock;
        std::optional<double> closingStock;
    };

    struct Result {
        std::vector<Line> lines;
        // The group condition of the last group processed, as the operator sees it.
        QString lastGroupCondition;
    };

    using Progress = std::function<void(int done, int total)>;

    SummaryTable(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Nothing when the conditions are empty.
    Result fill(const QueryConditions &conditions, int fromPeriod, int toPeriod,
                const Progress &progress = {});

    static QStringList titles();
    static QString cellText(const Line &line, int column);

private:
    Database &m_db;
    const Session &m_session;
};
