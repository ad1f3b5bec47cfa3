#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolBar;

// The editing conventions of the list grids whose column 0 marks each row ("n#" loaded,
// "#" changed, "*" new): the table's look, its keys (Enter walks the cells and adds a row
// after the last cell, Down on the last row adds one, Up drops an empty last row, Delete
// clears the selected cells), the pop-up menu 文件 with 插入/删除, and Enter in the search
// box going on to the search button and from there to the search.
class MarkedGrid : public QObject {
public:
    static constexpr int kRowHeight = 24;
    // Empty rows that fill the grid of a list window down to the bottom of the desk.
    static int fillerRowCount(int deskHeight, int dataRows);

    // dataColumns: the columns after the marker column. blankRow fills a new table row with
    // empty items; owner parents the menu.
    MarkedGrid(QTableWidget *table, int dataColumns, std::function<void(int row)> blankRow,
               QWidget *owner);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tableKey(QKeyEvent *key);
    void appendRow();
    void clearSelectedCells();

    QTableWidget *m_table;
    std::function<void(int row)> m_blankRow;
    QMenu *m_fileMenu;
    QAction *m_insert;
    QAction *m_delete;
};
