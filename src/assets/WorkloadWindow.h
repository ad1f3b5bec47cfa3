#pragma once

#include "assets/Workload.h"
#include "exchange/SheetExchange.h"

#include <QColor>
#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Session;

// 工作量: the month's workload of each workload-method asset that still has workload left.
// Only the column 月工作量 is typed; only the current period is stored.
class WorkloadWindow : public QDialog {
    Q_OBJECT
public:
    WorkloadWindow(Database &db, const Session &session, Messages &messages, FileDialogs &dialogs,
                   QWidget *parent = nullptr);

    void search();
    void save();
    void exportSheet();

    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;
    QTableWidget *table() const { return m_table; }

    static const QColor kReadColour;

private:
    void commitEdit();

    const Session &m_session;
    Messages &m_messages;
    SheetExchange m_exchange;
    Workload m_workload;
    QLineEdit *m_searchEdit;
    QPushButton *m_searchButton;
    QComboBox *m_periods;
    QTableWidget *m_table;
    std::vector<Workload::Line> m_lines; // the listed assets, row by row
    int m_shownPeriod = 0;
};
