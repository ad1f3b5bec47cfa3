#pragma once

#include "ledgers/SummaryTable.h"

#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class PeriodRangeWidget;
class QLabel;
class QProgressBar;
class ReportGridWidget;
class ReportTableModel;
class Session;

// 汇总表: groups of voucher rows by account and the fields the conditions name; a double-click
// opens the detail ledger of the group.
class SummaryTableWindow : public QDialog {
    Q_OBJECT
public:
    SummaryTableWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void query();
    void exportSheet();
    void openLedgerOf(int row);

    const std::vector<SummaryTable::Line> &lines() const { return m_lines; }
    ReportTableModel *model() const { return m_model; }

private:
    void fill(const QueryConditions &conditions);

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    SummaryTable m_table;
    std::vector<SummaryTable::Line> m_lines;
    int m_filledFrom = 0;
    int m_filledTo = 0;

    PeriodRangeWidget *m_periods = nullptr;
    QLabel *m_conditionLabel = nullptr;
    QLabel *m_fieldsLabel = nullptr;
    QLabel *m_groupLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportGridWidget *m_grid = nullptr;
};
