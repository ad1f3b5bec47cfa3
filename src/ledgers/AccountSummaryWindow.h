#pragma once

#include "ledgers/AccountSummary.h"

#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class ReportGridWidget;
class ReportTableModel;
class Session;

// 科目汇总表: debit and credit totals per account of the vouchers between two dates.
class AccountSummaryWindow : public QDialog {
    Q_OBJECT
public:
    AccountSummaryWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                         QWidget *parent = nullptr);

    void search();
    void exportSheet();

    const std::vector<AccountSummary::Line> &lines() const { return m_lines; }
    ReportTableModel *model() const { return m_model; }

private:
    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    std::vector<AccountSummary::Line> m_lines;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_firstNumber = nullptr;
    QLineEdit *m_lastNumber = nullptr;
    QCheckBox *m_multiLevel = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportGridWidget *m_grid = nullptr;
};
