// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QTableView>

class ReportTableModel;

// 高级表格1 of the report windows: read-only rows, titles in the header, a line chosen by
// double-click or Enter. After every fill the columns fit their titles and the widest value
// of the whole result, never narrower than their minimum; amounts and numbers are never cut,
// long texts are cut at a sensible width. Column 0 holds the line numbers and fits the last.
class ReportGridWidget : public QTableView {
    Q_OBJECT
public:
    explicit ReportGridWidget(ReportTableModel *model, QWidget *parent = nullptr);

    // The model row of the current line, or -1.
    int currentLine() const;
    // The narrowest the column becomes when it is fitted: a width, or a text that must fit
    // whole (the longest date, a large amount) though the first screen may not show it.
    void setMinimumColumnWidth(int column, int width);
    void setMinimumColumnText(int column, const QString &sample);
    // Fits the columns now, or once the grid is shown.
    void fitColumns();

signals:
    void lineChosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int minimumWidth(int column) const;
    int textWidth(const QString &text) const;

    ReportTableModel *m_report;
    QHash<int, int> m_minimumWidths;
    QHash<int, QString> m_minimumTexts;
    bool m_fitPending = true; // the titles fit once shown, before any fill
};
