// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/DetailLedger.h"
#include "ledgers/LedgerCodes.h"

#include "ledgers/ReportWindow.h"

class PeriodRangeWidget;
class QLabel;
class QProgressBar;

// 明细账: in query mode the operator sets code conditions with "查询"; opened from a summary
// line (drill-down) it shows that group's codes and periods and cannot be re-queried.
class DetailLedgerWindow : public ReportWindow {
    Q_OBJECT
public:
    DetailLedgerWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    // Drill-down mode on one group of the summary table over its periods.
    void drillDown(const LedgerCodes &codes, int fromPeriod, int toPeriod);

    void query();
    void addSubtotals();
    void openVoucherOf(int row);

    const std::vector<DetailLedger::Line> &lines() const { return m_lines; }

private:
    void fill();
    void showLines();

    DetailLedger m_ledger;
    QueryConditions::Sql m_condition;
    // What the lines shown were filled with.
    QueryConditions::Sql m_filledCondition;
    int m_filledFrom = 0;
    std::vector<DetailLedger::Line> m_lines;

    QAction *m_query = nullptr;
    PeriodRangeWidget *m_periods = nullptr;
    QLabel *m_conditionLabel = nullptr;
    QLabel *m_fieldsLabel = nullptr;
    QProgressBar *m_progress = nullptr;
};
