// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statements/StatementEngine.h"

#include <QDialog>
#include <optional>

class Database;
class FileDialogs;
class Messages;
class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class Session;

// 资产负债表, 利润表, 现金流量表: the stored layout with its formulas, "计算" for a period,
// save, import and export. One window class, configured by the statement.
class StatementWindow : public QDialog {
    Q_OBJECT
public:
    StatementWindow(StatementKind kind, Database &db, const Session &session, Messages &messages,
                    FileDialogs &dialogs, QWidget *parent = nullptr);

    void computeStatement();
    // Opens on a period already computed, as another window asks for it: without the closing
    // message, which would only stand in the way.
    void showPeriod(int period);
    void saveStatementLayout();
    void exportStatement();
    void importStatement();
    // 打印: the statutory form in a print preview; 导出报表: the form as .xlsx or PDF. Both
    // take the figures computed for the chosen period, computing them first when needed.
    void printStatementForm();
    void exportStatementForm();

private:
    // `announce`: shows the message that ends a computation.
    void compute(bool announce);
    void loadStatementLayout();
    // `formulas`: the layout the rows were computed from, shown whole in the tooltips of the
    // formula cells (the rows themselves when empty).
    void showReportRows(const QList<QStringList> &rows, const QList<QStringList> &formulas = {});
    QList<QStringList> reportRows() const;
    void showWorkingRows(const std::vector<StatementEngine::WorkingRow> &rows);

    const StatementFormat &m_format;
    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    FileDialogs &m_dialogs;
    QComboBox *m_period;
    QTableWidget *m_report;
    QTableWidget *m_working;
    QLabel *m_notes; // what the figures leave out, under the statement
    QAction *m_save = nullptr;
    // The figures shown, and their period, for the form; none while the formulas are shown.
    std::optional<StatementEngine::Result> m_computed;
    int m_computedPeriod = 0;
    std::optional<StatementEngine::Result> computedForForm();
};
