#pragma once

#include "ledgers/Journal.h"

#include <QDialog>
#include <memory>

class Database;
class FileDialogs;
class Messages;
class QLabel;
class ReportGridWidget;
class ReportTableModel;
class Session;

// 流水账: the voucher rows matching the operator's conditions; a double-click opens the voucher.
class JournalWindow : public QDialog {
    Q_OBJECT
public:
    JournalWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                  QWidget *parent = nullptr);

    void query();
    void exportSheet();
    void openVoucherOf(int row);

    ReportTableModel *model() const { return m_model; }

private:
    void fill(const QueryConditions::Sql &condition);

    Session &m_session;
    Database &m_db;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    std::unique_ptr<Journal::Cursor> m_cursor;
    std::vector<Journal::Line> m_lines;
    std::vector<Journal::Line> m_staged;
    bool m_readFailed = false;

    QLabel *m_conditionLabel = nullptr;
    ReportTableModel *m_model = nullptr;
    ReportGridWidget *m_grid = nullptr;
};
