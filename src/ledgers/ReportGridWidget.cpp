#include "ledgers/ReportGridWidget.h"

#include "ledgers/ReportTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>

ReportGridWidget::ReportGridWidget(ReportTableModel *model, QWidget *parent) : QTableView(parent) {
    setObjectName(QStringLiteral("高级表格1"));
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    // Fixed row heights keep scrolling through a long ledger cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setDefaultSectionSize(90);
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit lineChosen(index.row()); });
}

int ReportGridWidget::currentLine() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ReportGridWidget::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentLine() >= 0) {
        emit lineChosen(currentLine());
        return;
    }
    QTableView::keyPressEvent(event);
}
