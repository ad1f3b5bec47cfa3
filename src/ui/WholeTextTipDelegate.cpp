// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WholeTextTipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

bool WholeTextTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                     const QStyleOptionViewItem &option, const QModelIndex &index) {
    // Handles only tooltip requests on cells that have no tooltip data of their own; all others go
    // to the base delegate.
    if (event && view && event->type() == QEvent::ToolTip && index.isValid() &&
        !index.data(Qt::ToolTipRole).isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The text's room: the cell less the margins the style draws it with.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view);
        // The width of the cell less the margin plus one pixel on each side: a 100-pixel cell with
        // a 2-pixel margin leaves 100 - 2 * 3 = 94 pixels.
        const int room = view->visualRect(index).width() - 2 * (margin + 1);
        if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > room) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
        // For empty or fitting text, any tip already shown is hidden and the event is consumed, so
        // the base delegate shows nothing either.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

#include "moc_WholeTextTipDelegate.cpp"
