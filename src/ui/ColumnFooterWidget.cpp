// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ColumnFooterWidget.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

// The footer re-places its labels on every change to the view's horizontal geometry. Resized or
// moved sections, header geometry changes and horizontal scrolling all end in arrange.
ColumnFooterWidget::ColumnFooterWidget(QTableView *view, QWidget *parent)
    : QWidget(parent), m_view(view) {
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ColumnFooterWidget::arrange);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnFooterWidget::arrange);
    connect(header, &QHeaderView::geometriesChanged, this, &ColumnFooterWidget::arrange);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ColumnFooterWidget::arrange);
    // The viewport moves when the row header widens (row 10 after row 9).
    m_viewport = view->viewport();
    // Resizes and moves of the viewport reach eventFilter below, which calls arrange.
    m_viewport->installEventFilter(this);
}

void ColumnFooterWidget::placeUnder(int column, QLabel *label) {
    label->setParent(this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A second label for the same column replaces the first in the hash, and only the newer one is
    // placed from then on.
    m_labels.insert(column, label);
    arrange();
}

void ColumnFooterWidget::placeAtLeft(QLabel *label) {
    label->setParent(this);
    m_caption = label;
    arrange();
}

QSize ColumnFooterWidget::sizeHint() const {
    // The height is at least the text line plus 6 pixels, raised to the tallest label's own hint.
    int height = fontMetrics().height() + 6;
    for (const QLabel *label : m_labels)
        height = std::max(height, label->sizeHint().height());
    return {m_view->sizeHint().width(), height};
}

QSize ColumnFooterWidget::minimumSizeHint() const {
    // A width of 0 lets the footer shrink with its window while keeping its full height.
    return {0, sizeHint().height()};
}

bool ColumnFooterWidget::eventFilter(QObject *watched, QEvent *event) {
    // The viewport also hears of its view's destruction: the view is not asked then.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_viewport)
        arrange();
    return QWidget::eventFilter(watched, event);
}

void ColumnFooterWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ColumnFooterWidget::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arrange();
}

void ColumnFooterWidget::arrange() {
    const QHeaderView *header = m_view->horizontalHeader();
    QWidget *viewport = m_view->viewport();
    const int top = 0;
    const int height = this->height();
    // Section positions are in viewport coordinates; both widgets share the window.
    QWidget *common = window();
    // This is the viewport's left edge in the footer's coordinates, mapped through the window both
    // widgets share. A viewport at x=40 in the window and a footer at x=0 give 40.
    const int viewportLeft = mapFrom(common, viewport->mapTo(common, QPoint(0, 0))).x();
    if (m_caption) {
        // The caption spans at least up to the viewport, so it fills the row-header area and ends
        // where the first column begins.
        const int width = std::max(m_caption->sizeHint().width(), viewportLeft);
        m_caption->setGeometry(0, top, width, height);
    }
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        QLabel *label = it.value();
        // The label of a hidden column is hidden rather than left at its old place.
        if (header->isSectionHidden(it.key())) {
            label->hide();
            continue;
        }
        const int left = viewportLeft + header->sectionViewportPosition(it.key());
        // The cell's text margin, so the figures end where the column's amounts end.
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        // The width is the section's size less the cell's text margin, so right-aligned totals end
        // where the column's amounts end.
        label->setGeometry(left, top, header->sectionSize(it.key()) - margin, height);
        label->show();
    }
}

#include "moc_ColumnFooterWidget.cpp"
