// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/CashFlowDetail.h"
#include "ledgers/ReportWindow.h"

class LookupEditWidget;
class QComboBox;

// 流量明细表: opens on the rows of cash-flow accounts still lacking an item; "搜索" lists the
// items with their rows of the period. A double-click opens a line's voucher.
class CashFlowDetailWindow : public ReportWindow {
    Q_OBJECT
public:
    CashFlowDetailWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                         QWidget *parent = nullptr);

    void search();
    void openVoucherOf(int row);

    const std::vector<CashFlowDetail::Line> &lines() const { return m_lines; }

private:
    void showLines(std::vector<CashFlowDetail::Line> lines);
    int period() const;

    std::vector<CashFlowDetail::Line> m_lines;

    QComboBox *m_period = nullptr;
    LookupEditWidget *m_filter = nullptr;
};
