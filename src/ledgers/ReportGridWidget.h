#pragma once

#include <QTableView>

class ReportTableModel;

// 高级表格1 of the report windows: read-only rows, titles in the header, a line chosen by
// double-click or Enter.
class ReportGridWidget : public QTableView {
    Q_OBJECT
public:
    explicit ReportGridWidget(ReportTableModel *model, QWidget *parent = nullptr);

    // The model row of the current line, or -1.
    int currentLine() const;

signals:
    void lineChosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
