// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EntryTableView.h"

#include "ui/WholeTextTipDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

EntryTableView::EntryTableView(QWidget *parent) : QTableView(parent) {
    // Any key press opens the editor, so a row can be typed in without double clicks.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setItemDelegate(new WholeTextTipDelegate(this));
}

bool EntryTableView::isLastRow() const {
    // With an empty model and no current index, both sides are -1. That case counts as the last
    // row, so Down asks for a row.
    return model() && currentIndex().row() == model()->rowCount() - 1;
}

int EntryTableView::firstVisibleColumn() const {
    for (int c = 0; model() && c < model()->columnCount(); ++c) {
        if (!isColumnHidden(c))
            return c;
    }
    return 0;
}

int EntryTableView::lastVisibleColumn() const {
    // The loop stops above column 0, so 0 is returned both when column 0 is the only visible
    // column and when none is visible.
    for (int c = model() ? model()->columnCount() - 1 : 0; c > 0; --c) {
        if (!isColumnHidden(c))
            return c;
    }
    return 0;
}

void EntryTableView::moveToNextCell() {
    if (!model())
        return;
    QModelIndex current = currentIndex();
    if (!current.isValid())
        current = model()->index(0, firstVisibleColumn());
    int row = current.row();
    int column = current.column() + 1;
    while (column < model()->columnCount() && isColumnHidden(column))
        ++column;
    if (column >= model()->columnCount()) {
        // If the owner appends a row while handling rowWanted, the count check below sees it and
        // the move continues onto the new row. Otherwise the move stops at the last cell.
        if (row == model()->rowCount() - 1)
            emit rowWanted();
        if (row + 1 >= model()->rowCount())
            return;
        ++row;
        column = firstVisibleColumn();
    }
    const QModelIndex next = model()->index(row, column);
    setCurrentIndex(next);
    // Read-only cells become current but no editor is opened on them.
    if (next.flags() & Qt::ItemIsEditable)
        edit(next);
}

void EntryTableView::commitEditing() {
    // Only the current cell's editor is looked for. With none open, nothing happens.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving on, unlike the Enter path in closeEditor below.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void EntryTableView::cancelEditing() {
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void EntryTableView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste))
        return; // pasting into the grid would bypass the line rules
    const int key = event->key();
    // Only without modifiers and outside editing: inside an open editor, the keys still delete
    // text.
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier && state() != EditingState) {
        // Without this the key would open the editor instead of emptying the cell.
        const QModelIndex index = currentIndex();
        if (index.isValid() && (index.flags() & Qt::ItemIsEditable))
            model()->setData(index, QString(), Qt::EditRole);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        return;
    }
    // The signal goes out before the base class handles Down, so a row appended by the owner is
    // already there for the cursor to move into.
    if (key == Qt::Key_Down && isLastRow() && event->modifiers() == Qt::NoModifier) {
        emit rowWanted();
    }
    QTableView::keyPressEvent(event);
}

void EntryTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Enter in an editor arrives as SubmitModelCache: go on to the next cell.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextCell();
    // Tab from any other cell is left to the base class's own move to the next item.
    if (hint == QAbstractItemDelegate::EditNextItem &&
        currentIndex().column() == lastVisibleColumn() && isLastRow()) {
        // Tab out of the last cell: continue on a new line.
        moveToNextCell();
    }
}

#include "moc_EntryTableView.cpp"
