// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class OverviewChartsWidget;
class QComboBox;
class QLabel;
class Session;

// 经营概况: the year at a glance in charts, from the start period to the current one. A month
// chosen in the list (or clicked in a chart) shows its figures and opens its income statement;
// 导出 writes the charts as PNG or PDF.
class OverviewWindow : public QDialog {
    Q_OBJECT
public:
    OverviewWindow(Database &db, const Session &session, Messages &messages, FileDialogs &dialogs,
                   QWidget *parent = nullptr);

    OverviewChartsWidget *charts() const { return m_charts; }
    void exportCharts();
    // The income statement of the period, computed, as a modal window.
    void openIncomeStatement(int period);

private:
    void showMonthFigures();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    OverviewChartsWidget *m_charts;
    QComboBox *m_month;
    QLabel *m_monthFigures;
};
