// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QTableView;

// A row of labels under a table that stand under chosen columns (totals under the amount
// columns) and follow the columns as they are resized, scrolled or as the window grows.
class ColumnFooterWidget : public QWidget {
    Q_OBJECT
public:
    explicit ColumnFooterWidget(QTableView *view, QWidget *parent = nullptr);

    // The label stands under `column`, its text right-aligned like the column's amounts.
    void placeUnder(int column, QLabel *label);
    // The label stands at the left edge, before the columns (a caption such as "合计").
    void placeAtLeft(QLabel *label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange();

    QTableView *m_view;
    QWidget *m_viewport; // compared only: it may be on its way out
    QLabel *m_caption = nullptr;
    QHash<int, QLabel *> m_labels;
};
