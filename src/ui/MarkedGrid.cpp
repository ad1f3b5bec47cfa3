// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MarkedGrid.h"

#include "ui/GridText.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/SearchChain.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QToolBar>
#include <algorithm>

namespace {

// This is the width in pixels of column 0, the 序号 marker column.
constexpr int kMarkerWidth = 35;

// The key cells a loaded row was loaded with (a QStringList), kept on its marker cell.
constexpr Qt::ItemDataRole kLoadedKeyRole = Qt::UserRole;

// Both the main Return key and the keypad Enter count.
bool isEnter(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// Column 0 holds the marker and the loaded key, so data column i sits at table column i + 1
// throughout this class. Key presses on the table pass through eventFilter, and every item change
// passes through markEdited.
MarkedGrid::MarkedGrid(QTableWidget *table, const QStringList &titles, CellLook look,
                       QWidget *owner)
    : QObject(owner), m_table(table), m_titles(QStringList{QStringLiteral("序号")} + titles),
      m_look(std::move(look)), m_fileMenu(new QMenu(QStringLiteral("文件"), owner)) {
    m_table->setObjectName(QStringLiteral("高级表格1"));
    m_table->setColumnCount(int(m_titles.size()));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_table->setColumnWidth(0, kMarkerWidth);
    m_table->installEventFilter(this);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);

    m_fileMenu->setObjectName(QStringLiteral("文件"));
    m_insert = m_fileMenu->addAction(QStringLiteral("插入"));
    m_insert->setObjectName(QStringLiteral("插入"));
    // Insert fires only while the table itself has the focus, and only because the action is also
    // added to the table below.
    m_insert->setShortcut(QKeySequence(Qt::Key_Insert));
    m_insert->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(m_insert);
    m_delete = m_fileMenu->addAction(QStringLiteral("删除"));
    m_delete->setObjectName(QStringLiteral("删除"));
    connect(m_insert, &QAction::triggered, this, &MarkedGrid::insertRow);
    connect(m_table, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_fileMenu->popup(m_table->viewport()->mapToGlobal(pos));
    });
    // markEdited ignores changes made while m_filling is set, which is how loading rows stays
    // apart from typing.
    connect(m_table, &QTableWidget::itemChanged, this, &MarkedGrid::markEdited);
    setHeader({});
}

void MarkedGrid::watchSearch(QLineEdit *edit, QPushButton *button, std::function<void()> search) {
    new SearchChain(edit, button, std::move(search));
}

QToolBar *MarkedGrid::toolBar(const Commands &commands, QWidget *parent) {
    QToolBar *bar = namedToolBar(parent);
    // The handlers are held by reference into `commands` while the loop runs, and each connect
    // takes its own copy of one.
    const struct {
        const char *caption;
        const char *tip;
        const std::function<void()> &handler;
    } buttons[] = {
        {"保存", "保存", commands.save},
        {"删除", "删除", commands.remove},
        {"导入", "寻入excel", commands.import},
        {"导出", "导出excel", commands.exportSheet},
    };
    for (const auto &button : buttons) {
        // Unnamed: the 文件 menu's 删除 carries that name.
        QAction *action = bar->addAction(QString::fromUtf8(button.caption));
        action->setToolTip(QString::fromUtf8(button.tip));
        connect(action, &QAction::triggered, this, button.handler);
    }
    // The save key works wherever the focus is in the window, an open cell editor included.
    QAction *save = bar->actions().first();
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    parent->addAction(save);
    return bar;
}

QString MarkedGrid::changedMarker(const QString &marker) {
    // A marker ending in '#' becomes "#", and any other marker becomes "*". So "12" becomes "*"
    // and "3#" becomes "#".
    return marker.endsWith(QLatin1Char('#')) ? QStringLiteral("#") : QStringLiteral("*");
}

void MarkedGrid::setHeader(const QStringList &header) {
    QStringList titles = m_titles;
    // Given titles replace the defaults from the left, 序号 at 0 included. Extra titles are ignored,
    // and missing ones keep their defaults.
    for (int i = 0; i < header.size() && i < titles.size(); ++i)
        titles[i] = header.at(i);
    m_table->setHorizontalHeaderLabels(titles);
}

void MarkedGrid::setRow(int row, const Row &data) {
    // m_filling is restored rather than cleared, because showRows and showImported call this while
    // they are already filling and must stay so.
    const bool wasFilling = m_filling;
    m_filling = true;
    auto *marker = new QTableWidgetItem(data.marker);
    marker->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The loaded key rides on the marker cell and comes back through row(). An empty key marks a
    // row that was not loaded.
    marker->setData(kLoadedKeyRole, data.loadedKey);
    m_table->setItem(row, 0, marker);
    // m_look receives this flag, so cells of loaded rows can be locked or styled differently from
    // new ones.
    const bool loaded = !data.loadedKey.isEmpty();
    for (int i = 0; i + 1 < m_table->columnCount(); ++i) {
        // cells.value(i) gives an empty text past the end of the list, so a default Row makes an
        // empty row.
        const QString text = data.cells.value(i);
        const Cell look = m_look(i, text, loaded);
        auto *item = new QTableWidgetItem;
        // A cell whose look has a check value shows only a check box, without text, and gridText
        // reads it back as "1" or "0".
        if (look.checked) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(*look.checked ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setText(text);
            if (look.rightAligned)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                           (look.locked ? Qt::NoItemFlags : Qt::ItemIsEditable));
            if (look.locked)
                item->setToolTip(look.lockedTip);
        }
        m_table->setItem(row, i + 1, item);
    }
    m_filling = wasFilling;
}

MarkedGrid::Row MarkedGrid::row(int row) const {
    Row result;
    if (const QTableWidgetItem *marker = m_table->item(row, 0)) {
        result.marker = marker->text();
        result.loadedKey = marker->data(kLoadedKeyRole).toStringList();
    }
    // gridText counts the header as row 0, hence row + 1. Columns 1 to the last skip the marker.
    result.cells = gridText::row(m_table, row + 1, 1, m_table->columnCount() - 1);
    return result;
}

void MarkedGrid::clear() {
    // Clearing counts as a clean state, so confirmClose will not ask afterwards.
    m_unsaved = false;
    m_table->setRowCount(0);
    setHeader({});
}

void MarkedGrid::showRows(const QList<Row> &rows, int fillerRows, QProgressBar *progress,
                          const std::function<void(int row)> &decorate) {
    m_unsaved = false;
    m_filling = true;
    if (progress) {
        // The maximum is at least 1, so an empty load still gives the bar a non-empty range.
        progress->setRange(0, std::max(1, int(rows.size())));
        progress->setValue(0);
        progress->show();
    }
    // Updates are off while the rows are filled, and are turned back on before the bar hides.
    m_table->setUpdatesEnabled(false);
    // fillerRows empty rows follow the data rows.
    m_table->setRowCount(int(rows.size()) + fillerRows);
    for (int r = 0; r < rows.size(); ++r) {
        setRow(r, rows.at(r));
        if (decorate)
            decorate(r);
        // The bar is moved every 200 rows and at the last row: with 450 rows it shows 200, 400 and
        // 450.
        if (progress && (r % 200 == 199 || r + 1 == rows.size()))
            progress->setValue(r + 1);
    }
    for (int r = int(rows.size()); r < m_table->rowCount(); ++r)
        setRow(r, {});
    m_table->setUpdatesEnabled(true);
    if (progress)
        progress->hide();
    m_filling = false;
}

void MarkedGrid::showImported(const QStringList &header, const QList<Row> &rows) {
    m_filling = true;
    m_table->setUpdatesEnabled(false);
    setHeader(header);
    // Setting the count to 0 first drops every old item, so no cell of the former contents
    // survives in the reused rows.
    m_table->setRowCount(0);
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        setRow(r, rows.at(r));
    m_table->setUpdatesEnabled(true);
    m_filling = false;
    // Imported rows are not stored yet, so they count as unsaved and closing asks first.
    m_unsaved = true;
}

QList<MarkedGrid::Row> MarkedGrid::takeRows(const std::function<bool(const Row &)> &isBlank) {
    // Rows are removed from the bottom up, so the indices of rows still to be checked do not
    // shift.
    for (int r = m_table->rowCount() - 1; r >= 0; --r) {
        if (isBlank(row(r)))
            m_table->removeRow(r);
    }
    QList<Row> rows;
    for (int r = 0; r < m_table->rowCount(); ++r)
        rows.append(row(r));
    return rows;
}

void MarkedGrid::markEdited(QTableWidgetItem *item) {
    // Changes made while filling, and changes to the marker column, are not edits.
    if (m_filling || item->column() == 0)
        return;
    QTableWidgetItem *marker = m_table->item(item->row(), 0);
    if (!marker)
        return;
    m_unsaved = true;
    // m_filling is set around the marker change, so the itemChanged it raises returns at once.
    m_filling = true;
    marker->setText(changedMarker(marker->text()));
    m_filling = false;
}

bool MarkedGrid::confirmClose(Messages &messages) const {
    // Closing goes ahead when nothing is unsaved, or else when messages.question returns true.
    return !m_unsaved ||
           messages.question(QStringLiteral("有未保存的修改，关闭后将丢失。确定要关闭吗?"),
                             QStringLiteral("注意"));
}

void MarkedGrid::appendRow() {
    const int rows = m_table->rowCount();
    m_table->setRowCount(rows + 1);
    setRow(rows, {});
}

void MarkedGrid::insertRow() {
    // Without a current row, the new row goes at the end.
    const int row = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount();
    // The column is at least 1, so the cursor never lands on the marker.
    const int column = std::max(1, m_table->currentColumn());
    m_table->insertRow(row);
    setRow(row, {});
    m_table->setCurrentCell(row, column);
}

QList<int> MarkedGrid::selectedRows() const {
    // A set, so a selection of several cells in one row yields that row once.
    QSet<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // With nothing selected, the current row counts as the selection.
    if (rows.isEmpty() && m_table->currentRow() >= 0)
        rows.insert(m_table->currentRow());
    QList<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void MarkedGrid::selectRow(int row, int column) {
    // Out-of-range rows are ignored, so callers may pass a search result of -1.
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->setCurrentCell(row, column);
    m_table->scrollToItem(m_table->item(row, column));
}

void MarkedGrid::commitEdit() {
    // Taking the focus from an open editor makes its delegate store the typed text.
    QWidget *focus = QApplication::focusWidget();
    // Only a focus widget strictly inside the table, that is an open editor, is made to give up
    // the focus.
    if (focus && focus != m_table && m_table->isAncestorOf(focus))
        m_table->setFocus();
}

void MarkedGrid::clearSelectedCells() {
    for (QTableWidgetItem *item : m_table->selectedItems()) {
        // Locked cells, check boxes (which hold no text) and empty cells are skipped. Each text
        // cleared raises markEdited like a typed change.
        if (item->flags().testFlag(Qt::ItemIsEditable) && !item->text().isEmpty())
            item->setText(QString());
    }
}

bool MarkedGrid::tableKey(QKeyEvent *key) {
    const int rows = m_table->rowCount();
    const int lastColumn = m_table->columnCount() - 1;
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    if (isEnter(key)) {
        // Enter on an empty table is swallowed without moving.
        if (rows == 0)
            return true;
        // Enter on the last cell of the last row first appends a row, so the move that follows has
        // a row to go to.
        if (row == rows - 1 && column == lastColumn)
            appendRow();
        // Enter walks the row left to right, then on to the next row.
        if (column < lastColumn)
            m_table->setCurrentCell(std::max(row, 0), column + 1);
        else if (row + 1 < m_table->rowCount())
            m_table->setCurrentCell(row + 1, 1);
        // Enter is consumed in every case, so the table itself never sees it.
        return true;
    }
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && row == rows - 1) {
        // Down on the last row appends a row. Returning false lets the table then move into it.
        appendRow();
        return false;
    }
    if (key->key() == Qt::Key_Up && key->modifiers() == Qt::NoModifier && rows > 0) {
        // Up on any row removes the last row when its first data cell is missing or empty, such as
        // a row Down appended and left blank.
        const QTableWidgetItem *code = m_table->item(rows - 1, 1);
        if (!code || code->text().isEmpty())
            m_table->removeRow(rows - 1);
        return false;
    }
    if (key->key() == Qt::Key_Delete) {
        // Delete empties the selected cells and is consumed, so it never opens an editor.
        clearSelectedCells();
        return true;
    }
    return false;
}

bool MarkedGrid::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys an open cell editor does not take reach the grid as well.
    if (watched == m_table)
        return tableKey(key);
    // Other objects' key presses pass on unchanged.
    return QObject::eventFilter(watched, event);
}

int MarkedGrid::fillerRowCount(int deskHeight, int dataRows) {
    // This is (deskHeight - 200) / kRowHeight - dataRows, truncated. If kRowHeight were 20, a desk
    // of 1000 with 30 data rows would give 40 - 30 = 10 filler rows. A result not above 1e-7 gives
    // 0.
    const double free = (deskHeight - 200) / double(kRowHeight) - dataRows;
    return free > 1e-7 ? int(free) : 0;
}
