// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/Journal.h"

#include "ledgers/ReportWindow.h"
#include <memory>

class QLabel;

// 流水账: the voucher rows matching the operator's conditions; a double-click opens the voucher.
class JournalWindow : public ReportWindow {
    Q_OBJECT
public:
    JournalWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                  QWidget *parent = nullptr);

    void query();
    void openVoucherOf(int row);
    // The lines of the last query in the columns the voucher import reads.
    void exportForImport();

private:
    void fill(const QueryConditions::Sql &condition);
    int readBatch();

    QueryConditions::Sql m_condition;
    std::unique_ptr<Journal::Cursor> m_cursor;
    std::vector<Journal::Line> m_lines;
    std::vector<Journal::Line> m_staged;
    bool m_readFailed = false;

    QLabel *m_conditionLabel = nullptr;
};
