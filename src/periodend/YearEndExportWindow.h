// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetExchange.h"

#include <QDialog>

class Database;
class DataDirectory;
class FileDialogs;
class Messages;
class QLabel;
class QProgressBar;
class QTableWidget;
class QToolBar;
class Session;

// 年末数据导出: shows the year-end totals (YearEndTotals) per account and code combination
// and exports them ("导出", sheet columns a–h with the title row), to be imported as the
// next year's opening balances in a new account set's 期初. Writes nothing to the database.
class YearEndExportWindow : public QDialog {
    Q_OBJECT
public:
    YearEndExportWindow(Database &db, const Session &session, Messages &messages,
                        FileDialogs &dialogs, QWidget *parent = nullptr);

    void exportSheet();
    // Adds "结转下年", which makes the next year's account set in the directory's list.
    void offerNextYear(const DataDirectory &directory, Database &index);

    // Rows as the operator counts them: row 0 is the title row, the totals from row 1;
    // column 0 stays empty.
    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;

private:
    void fill();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    SheetExchange m_exchange;
    QProgressBar *m_progress;
    QTableWidget *m_table;
    QLabel *m_coverage = nullptr; // which months the figures cover
    QLabel *m_problems = nullptr; // what keeps the figures from being next year's openings
    QToolBar *m_toolBar = nullptr;
};
