// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/OperationLog.h"
#include "ledgers/ReportWindow.h"

class QDateEdit;
class QLineEdit;

// 操作日志: the books' log of changes, filtered by dates, operator, action and voucher number.
class OperationLogWindow : public ReportWindow {
    Q_OBJECT
public:
    OperationLogWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search();

    const std::vector<OperationLogEntry> &entries() const { return m_entries; }

private:
    std::vector<OperationLogEntry> m_entries;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_operator = nullptr;
    QLineEdit *m_action = nullptr;
    QLineEdit *m_voucher = nullptr;
};
