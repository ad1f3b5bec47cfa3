// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/ReportWindow.h"
#include "partners/OpenItems.h"
#include "partners/Settlements.h"

#include <QDate>

class QComboBox;

// One partner's open items and advances under a scope as of a date (往来单位明细). A line
// opens its voucher; 对账单 writes the statement of account; 核销 sets a chosen payment line
// against the items selected, 取消核销 takes a settlement back.
class PartnerItemsWindow : public ReportWindow {
    Q_OBJECT
public:
    PartnerItemsWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       const PartnerScope &scope, const QString &partner, const QDate &asOf,
                       QWidget *parent = nullptr);
    void refresh();
    const std::vector<OpenItem> &lines() const { return m_lines; }
    void openVoucher(int row);
    void writeStatement();
    void settleSelected();
    void undoSettlement();

private:
    struct SettlingChoice {
        QString account;
        LineRef ref;
    };
    PartnerScope m_scope;
    QString m_partner;
    QDate m_asOf;
    QDateEdit *m_from = nullptr;
    QComboBox *m_settling = nullptr;
    QComboBox *m_records = nullptr;
    std::vector<OpenItem> m_lines; // open items, then advances
    size_t m_itemCount = 0;
    std::vector<SettlingChoice> m_choices;
};
