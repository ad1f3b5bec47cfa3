// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/ReportGridWidget.h"

#include "ledgers/ReportTableModel.h"
#include "ui/WholeTextTipDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace {
// Long summaries and names are cut here; the operator may widen the column.
constexpr int kMaximumFittedWidth = 320;
// Lines looked at beyond the visible ones when fitting, so a long journal stays quick.
constexpr int kFittedLines = 200;
} // namespace

ReportGridWidget::ReportGridWidget(ReportTableModel *model, QWidget *parent)
    : QTableView(parent), m_report(model) {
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
    horizontalHeader()->setResizeContentsPrecision(kFittedLines);
    setItemDelegate(new WholeTextTipDelegate(this));
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit lineChosen(index.row()); });
    connect(model, &QAbstractItemModel::modelReset, this, &ReportGridWidget::fitColumns);
}

int ReportGridWidget::currentLine() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ReportGridWidget::setMinimumColumnWidth(int column, int width) {
    m_minimumWidths.insert(column, width);
    setColumnWidth(column, std::max(columnWidth(column), width));
}

void ReportGridWidget::setMinimumColumnText(int column, const QString &sample) {
    m_minimumTexts.insert(column, sample);
    setColumnWidth(column, std::max(columnWidth(column), textWidth(sample)));
}

int ReportGridWidget::textWidth(const QString &text) const {
    // As a cell lays its text out: the style's margins on both sides and the grid line.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

int ReportGridWidget::minimumWidth(int column) const {
    int width = m_minimumWidths.value(column, 0);
    if (m_minimumTexts.contains(column))
        width = std::max(width, textWidth(m_minimumTexts.value(column)));
    if (column == 0) // the last line's number, far below the first screen
        width = std::max(width, textWidth(QString::number(model()->rowCount())));
    return width;
}

void ReportGridWidget::fitColumns() {
    if (!isVisible()) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    const QHeaderView *header = horizontalHeader();
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QString widest = m_report->widestText(column);
        const int whole = widest.isEmpty() ? 0 : textWidth(widest);
        const int wanted =
            std::max({sizeHintForColumn(column), header->sectionSizeHint(column), whole});
        int width = std::max(minimumWidth(column), std::min(wanted, kMaximumFittedWidth));
        // An amount cut short reads as another amount.
        if (m_report->isRightAligned(column))
            width = std::max(width, whole);
        setColumnWidth(column, width);
    }
}

void ReportGridWidget::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentLine() >= 0) {
        emit lineChosen(currentLine());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportGridWidget::showEvent(QShowEvent *event) {
    QTableView::showEvent(event);
    if (m_fitPending)
        fitColumns();
}

#include "moc_ReportGridWidget.cpp"
