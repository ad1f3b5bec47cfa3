// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/ReportWindow.h"
#include "partners/Aging.h"

class QLabel;
class QLineEdit;
class ReportGridWidget;
class ReportTableModel;

// 往来: the aging of receivables or payables as of a date, per partner, with the advances
// apart. A partner's line opens its open items, where the statement of account is printed
// and payments are set against chosen items.
class PartnerWindow : public ReportWindow {
    Q_OBJECT
public:
    PartnerWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                  QWidget *parent = nullptr);
    void search();
    const AgingReport &report() const { return m_report; }
    // The open items of the partner on the grid's line (a partner row, not the totals).
    void openPartner(int row);

private:
    QLineEdit *m_account = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_bands = nullptr;
    QLabel *m_summary = nullptr;
    ReportTableModel *m_advancesModel = nullptr;
    ReportGridWidget *m_advancesGrid = nullptr;
    AgingReport m_report;
    QList<QStringList> m_rows;
};
