// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class Messages;
class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

// The editing conventions of the list grids whose column 0 marks each row ("n#" loaded,
// "#" changed, "*" new): the table's look, its keys (Enter walks the cells and adds a row
// after the last cell, Down on the last row adds one, Up drops an empty last row, Delete
// clears the selected cells), the pop-up menu 文件 with 插入/删除, and Enter in the search
// box going on to the search button and from there to the search. Rows are filled and read
// back here: a cell the operator changes marks its row.
class MarkedGrid : public QObject {
public:
    static constexpr int kRowHeight = 24;
    // Empty rows that fill the grid of a list window down to the bottom of the desk.
    static int fillerRowCount(int deskHeight, int dataRows);

    // One data row as the grid holds it.
    struct Row {
        QString marker;        // column 0: "n#" loaded, "#" edited, "*" new, empty blank
        QStringList loadedKey; // the key cells the row was loaded with; empty for other rows
        QStringList cells;     // grid columns 1 …; check boxes as "1" or "0"
    };
    // How a data cell shows its text.
    struct Cell {
        std::optional<bool> checked; // a check box instead of the text, ticked or not
        bool locked = false;         // not edited in place
        QString lockedTip;
        bool rightAligned = false;
    };
    // The look of data cell `index` (grid column index + 1) of a row loaded or not.
    using CellLook = std::function<Cell(int index, const QString &text, bool loaded)>;

    // titles: the headers of the columns after the marker column; owner parents the menu.
    MarkedGrid(QTableWidget *table, const QStringList &titles, CellLook look, QWidget *owner);

    QMenu *fileMenu() const { return m_fileMenu; }
    QAction *insertAction() const { return m_insert; }
    QAction *deleteAction() const { return m_delete; }

    void watchSearch(QLineEdit *edit, QPushButton *button, std::function<void()> search);

    struct Commands {
        std::function<void()> save, remove, import, exportSheet;
    };
    // The toolbar 保存/删除/导入/导出 of the grid windows; Ctrl+S saves.
    QToolBar *toolBar(const Commands &commands, QWidget *parent);

    // A blank row above the cursor row (at the end without one), the cursor on it.
    void insertRow();
    // The rows of the selection in order, or the cursor row.
    QList<int> selectedRows() const;
    void selectRow(int row, int column = 1);
    // Makes an open cell editor hand its text to the table.
    void commitEdit();
    // The marker of a row whose cell the operator changed.
    static QString changedMarker(const QString &marker);

    // Empties the grid under its own titles; nothing is unsaved after.
    void clear();
    // Fills the grid with the rows and `fillerRows` blank rows below, the progress bar (if
    // any) following; `decorate` runs on each row once it is filled. Nothing is unsaved after.
    void showRows(const QList<Row> &rows, int fillerRows, QProgressBar *progress,
                  const std::function<void(int row)> &decorate = {});
    // Rows read from a sheet, under its header where it has one; they are unsaved.
    void showImported(const QStringList &header, const QList<Row> &rows);
    void setRow(int row, const Row &data);
    Row row(int row) const;
    // Drops the blank rows and gives the others, top to bottom.
    QList<Row> takeRows(const std::function<bool(const Row &)> &isBlank);

    // After a save nothing is unsaved.
    void setSaved() { m_unsaved = false; }
    // Asks before unsaved edits or imported rows are dropped; true when the window may close.
    bool confirmClose(Messages &messages) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tableKey(QKeyEvent *key);
    void appendRow();
    void clearSelectedCells();
    // The header: the titles, the sheet's header over them where it has one.
    void setHeader(const QStringList &header);
    void markEdited(QTableWidgetItem *item);

    QTableWidget *m_table;
    QStringList m_titles; // column 0 included
    CellLook m_look;
    bool m_filling = false;
    bool m_unsaved = false; // edits or imported rows since the grid was filled or saved
    QMenu *m_fileMenu;
    QAction *m_insert;
    QAction *m_delete;
};
