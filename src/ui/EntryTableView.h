// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

// A table for typing rows quickly: Enter commits and moves on to the next cell (opening
// its editor), the last cell or Down on the last row asks for a new row, Delete or Backspace
// on a cell that is not being edited empties it, pasting is off.
class EntryTableView : public QTableView {
    Q_OBJECT
public:
    explicit EntryTableView(QWidget *parent = nullptr);

    // Moves to the next visible cell, row by row, asking for a row at the end.
    void moveToNextCell();
    // Stores what an open editor holds and closes it (before a save).
    void commitEditing();
    // Closes an open editor without storing what it holds.
    void cancelEditing();

signals:
    // The owner appends a row to the model.
    void rowWanted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool isLastRow() const;
    int firstVisibleColumn() const;
    int lastVisibleColumn() const;
};
