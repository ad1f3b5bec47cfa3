#pragma once

#include "ledgers/BalanceTable.h"
#include "ledgers/ReportWindow.h"

class LookupEditWidget;
class PeriodRangeWidget;
class QCheckBox;

// 科目余额表: per account its balance brought forward, movements and closing balance.
class BalanceTableWindow : public ReportWindow {
    Q_OBJECT
public:
    BalanceTableWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search();

    const std::vector<BalanceTable::Line> &lines() const { return m_lines; }

private:
    std::vector<BalanceTable::Line> m_lines;

    PeriodRangeWidget *m_periods = nullptr;
    QCheckBox *m_multiLevel = nullptr;
    LookupEditWidget *m_code = nullptr;
};
