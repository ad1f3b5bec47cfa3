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

    const TrialBalance::Result &result() const { return m_result; }

private:
    TrialBalance::Result m_result;

    PeriodRangeWidget *m_periods = nullptr;
    QCheckBox *m_multiLevel = nullptr;
    LookupEditWidget *m_code = nullptr;
    QLabel *m_verdict = nullptr;
};
