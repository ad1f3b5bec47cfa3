// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/SummaryTable.h"

#include "ledgers/ReportWindow.h"

class PeriodRangeWidget;
class QLabel;
class QProgressBar;

// 汇总表: groups of voucher rows by account and the fields the conditions name; a double-click
// opens the detail ledger of the group.
class SummaryTableWindow : public ReportWindow {
    Q_OBJECT
public:
    SummaryTableWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void query();
    void openLedgerOf(int row);

    const std::vector<SummaryTable::Line> &lines() const { return m_lines; }

private:
    void fill(const QueryConditions &conditions);

    SummaryTable m_table;
    std::vector<SummaryTable::Line> m_lines;
    int m_filledFrom = 0;
    int m_filledTo = 0;

    PeriodRangeWidget *m_periods = nullptr;
    QLabel *m_conditionLabel = nullptr;
    QLabel *m_fieldsLabel = nullptr;
    QLabel *m_groupLabel = nullptr;
    QProgressBar *m_progress = nullptr;
};
