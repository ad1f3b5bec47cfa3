// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/AccountSummary.h"
#include "ledgers/ReportWindow.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

// 科目汇总表: debit and credit totals per account of the vouchers between two dates.
class AccountSummaryWindow : public ReportWindow {
    Q_OBJECT
public:
    AccountSummaryWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                         QWidget *parent = nullptr);

    void search();

    const std::vector<AccountSummary::Line> &lines() const { return m_lines; }

private:
    std::vector<AccountSummary::Line> m_lines;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_firstNumber = nullptr;
    QLineEdit *m_lastNumber = nullptr;
    QCheckBox *m_multiLevel = nullptr;
};
