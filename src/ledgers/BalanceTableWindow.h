// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/ReportWindow.h"
#include "ledgers/TrialBalance.h"

class LookupEditWidget;
class PeriodRangeWidget;
class QCheckBox;
class QLabel;

// 科目余额表: per account its balance brought forward, movements and closing balance, each
// balance on its own side, with the 合计 row and whether the books balance: the trial balance
// printed at the month's end.
class BalanceTableWindow : public ReportWindow {
    Q_OBJECT
public:
    BalanceTableWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search();
    // 打印: the trial balance as its paper form, written to a PDF and opened to print from.
    void print();

    const TrialBalance::Result &result() const { return m_result; }

private:
    TrialBalance::Result m_result;
    int m_shownFrom = 0; // the period range of the lines shown
    int m_shownTo = 0;

    PeriodRangeWidget *m_periods = nullptr;
    QCheckBox *m_multiLevel = nullptr;
    LookupEditWidget *m_code = nullptr;
    QLabel *m_verdict = nullptr;
};
