#pragma once

#include "ledgers/CashFlowDetail.h"

#include <QDialog>

class Database;
class FileDialogs;
class LookupEditWidget;
class Messages;
class QComboBox;
class ReportGridWidget;
class ReportTableModel;
class Session;

// 流量明细表: opens on the rows of cash-flow accounts still lacking an item; "搜索" lists the
// items with their rows of the period. A double-click opens a line's voucher.
class CashFlowDetailWindow : public QDialog {
    Q_OBJECT
public:
    CashFlowDetailWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                         QWidget *parent = nullptr);

    void search();
    void exportSheet();
    void openVoucherOf(int row);

    const std::vector<CashFlowDetail::Line> &lines() const { return m_lines; }
    ReportTableModel *model() const { return m_model; }

private:
    void showLines(std::vector<CashFlowDetail::Line> lines);
    int period() const;

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    std::vector<CashFlowDetail::Line> m_lines;

    QComboBox *m_period = nullptr;
    LookupEditWidget *m_filter = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportGridWidget *m_grid = nullptr;
};
