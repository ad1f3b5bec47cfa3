#pragma once

#include "ledgers/BalanceTable.h"

#include <QDialog>

class Database;
class FileDialogs;
class LookupEditWidget;
class Messages;
class PeriodRangeWidget;
class QCheckBox;
class ReportGridWidget;
class ReportTableModel;
class Session;

// 科目余额表: per account its balance brought forward, movements and closing balance.
class BalanceTableWindow : public QDialog {
    Q_OBJECT
public:
    BalanceTableWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent = nullptr);

    void search();
    void exportSheet();

    const std::vector<BalanceTable::Line> &lines() const { return m_lines; }
    ReportTableModel *model() const { return m_model; }

private:
    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    std::vector<BalanceTable::Line> m_lines;

    PeriodRangeWidget *m_periods = nullptr;
    QCheckBox *m_multiLevel = nullptr;
    LookupEditWidget *m_code = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportGridWidget *m_grid = nullptr;
};
