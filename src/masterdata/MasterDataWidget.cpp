// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/MasterDataWidget.h"

#include "ui/ChoiceDelegate.h"
#include "ui/GridText.h"
#include "ui/MarkedGrid.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/ReadProgressDialog.h"
#include "ui/WindowSizes.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using CellKind = MasterDataDefinition::CellKind;

QStringList titlesOf(const MasterDataDefinition &definition) {
    QStringList titles;
    for (const auto &column : definition.columns)
        titles << column.header;
    return titles;
}

// Builds a grid row from a store row; the loaded key is passed in separately because search()
// fills it from the key cells when the store gives none.
MarkedGrid::Row markedRow(const MasterDataRow &row, const QStringList &loadedKey) {
    return {row.marker, loadedKey, row.cells};
}

// loadedKey.value(0) gives an empty string for a row that was never loaded, so rows typed in or
// imported carry no loaded code.
MasterDataRow masterDataRow(const MarkedGrid::Row &row) {
    return {row.marker, row.cells, row.loadedKey.value(0), row.loadedKey};
}

// index counts definition columns from 0, one less than the table column. Check columns return
// before the lock test, so a check box is never right-aligned or locked, even inside the key
// columns.
MarkedGrid::Cell masterDataCellLook(const MasterDataDefinition &definition, int index,
                                    const QString &text, bool loaded) {
    MarkedGrid::Cell cell;
    const CellKind kind = definition.columns.at(index).kind;
    if (kind == CellKind::Check) {
        cell.checked = MasterDataStore::flagFromText(text);
        return cell;
    }
    cell.rightAligned = kind == CellKind::Number;
    // A stored key is what identifies the row (and what other tables refer to): it is not
    // edited in place.
    cell.locked = index < definition.keyColumns && loaded;
    if (cell.locked)
        cell.lockedTip = QStringLiteral("已保存的编码不能修改");
    return cell;
}

} // namespace

MasterDataWidget::MasterDataWidget(MasterDataDefinition definition, Database &db,
                                   const Operator &user, Messages &messages, FileDialogs &dialogs,
                                   int deskHeight, QWidget *parent)
    : QWidget(parent), m_definition(std::move(definition)), m_messages(messages),
      m_exchange(messages, dialogs), m_deskHeight(deskHeight), m_table(new QTableWidget(this)) {
    // The store keeps a reference to the definition: the widget's own copy.
    m_store = std::make_unique<MasterDataStore>(db, m_definition, user);
    // build() runs last because it ends in search(), which needs m_store and m_definition in
    // place.
    build();
}

MasterDataWidget::MasterDataWidget(MasterDataDefinition definition,
                                   std::unique_ptr<GridStore> store, Messages &messages,
                                   FileDialogs &dialogs, int deskHeight, QWidget *parent)
    : QWidget(parent), m_definition(std::move(definition)), m_store(std::move(store)),
      m_messages(messages), m_exchange(messages, dialogs), m_deskHeight(deskHeight),
      m_table(new QTableWidget(this)) {
    build();
}

void MasterDataWidget::build() {
    // The lambda reads the widget's own m_definition on each call, so the grid always styles cells
    // by the definition the store refers to.
    m_grid = new MarkedGrid(
        m_table, titlesOf(m_definition),
        [this](int index, const QString &text, bool loaded) {
            return masterDataCellLook(m_definition, index, text, loaded);
        },
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The four toolbar actions run in the order save, delete, import, export; the grid's pop-up
    // delete action is wired to deleteSelected separately below.
    QToolBar *toolBar = m_grid->toolBar({[this] { save(); }, [this] { deleteSelected(); },
                                         [this] { importSheet(); }, [this] { exportSheet(); }},
                                        this);
    layout->addWidget(toolBar);

    // With no prompt there is no search line: m_searchEdit stays null and search() loads with
    // empty text, which gives every row.
    if (!m_definition.searchPrompt.isEmpty()) {
        auto *prompt = new QLabel(m_definition.searchPrompt, this);
        prompt->setObjectName(QStringLiteral("透明标签1"));
        m_searchEdit = new QLineEdit(this);
        m_searchEdit->setObjectName(m_definition.searchEditName);
        m_searchButton = new QPushButton(QStringLiteral("搜索"), this);
        m_searchButton->setObjectName(m_definition.searchButtonName);
        m_grid->watchSearch(m_searchEdit, m_searchButton, [this] { search(); });
        auto *searchLine = new QHBoxLayout;
        searchLine->addWidget(prompt);
        searchLine->addWidget(m_searchEdit, 1);
        searchLine->addWidget(m_searchButton);
        layout->addLayout(searchLine);
    }
    // The bar is optional, so m_progress may be null when it reaches showRows.
    if (m_definition.fillProgress) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("进度条1"));
        m_progress->setTextVisible(false);
        m_progress->hide();
        layout->addWidget(m_progress);
    }

    // Table column 0 holds the row marker, so definition column i is table column i + 1.
    for (int i = 0; i < m_definition.columns.size(); ++i) {
        const auto &column = m_definition.columns.at(i);
        // A width of 0 or less keeps the table's default width.
        if (column.width > 0)
            m_table->setColumnWidth(i + 1, column.width);
        if (column.kind == CellKind::Choice)
            m_table->setItemDelegateForColumn(i + 1, new ChoiceDelegate(column.choices, m_table));
    }
    layout->addWidget(m_table, 1);
    connect(m_grid->deleteAction(), &QAction::triggered, this, &MasterDataWidget::deleteSelected);

    search();
}

int MasterDataWidget::gridRowCount() const {
    return gridText::rowCount(m_table);
}

QString MasterDataWidget::cellText(int gridRow, int column) const {
    return gridText::cell(m_table, gridRow, column);
}

MasterDataRow MasterDataWidget::rowAt(int row) const {
    return masterDataRow(m_grid->row(row));
}

bool MasterDataWidget::confirmClose() {
    return m_grid->confirmClose(m_messages);
}

void MasterDataWidget::search() {
    // The grid is cleared before loading, so a load that does not complete leaves rows empty and
    // the grid shows only filler rows.
    m_grid->clear();
    QList<MasterDataRow> rows;
    m_messages.guard(
        [&] { rows = m_store->load(m_searchEdit ? m_searchEdit->text() : QString()); });
    QList<MarkedGrid::Row> shown;
    for (const MasterDataRow &row : rows) {
        QStringList loadedKey = row.loadedKey;
        // A store row with no loaded key falls back to its first keyColumns cells; with keyColumns
        // 1 and cells {"1001", "现金"} the key is {"1001"}.
        if (loadedKey.isEmpty())
            loadedKey = row.cells.mid(0, m_definition.keyColumns);
        shown.append(markedRow(row, loadedKey));
    }
    // The number of filler rows comes from the desk height and the number of loaded rows.
    m_grid->showRows(shown, MarkedGrid::fillerRowCount(m_deskHeight, int(rows.size())), m_progress);
}

void MasterDataWidget::save() {
    GridStore::SaveReport report;
    const bool ran = m_messages.guard([&] {
        // The edit is committed first, so the text in an open editor is part of the save. Blank
        // rows are taken out by the store's own test and never reach save().
        m_grid->commitEdit();
        QList<MasterDataRow> rows;
        const auto isBlank = [this](const MarkedGrid::Row &row) {
            return m_store->isBlank(masterDataRow(row));
        };
        for (const MarkedGrid::Row &row : m_grid->takeRows(isBlank))
            rows.append(masterDataRow(row));
        report = m_store->save(rows);
    });
    if (!ran)
        return;
    switch (report.result) {
    case GridStore::SaveResult::Incomplete:
        m_grid->selectRow(report.failedRow);
        m_messages.warning(QStringLiteral("未添全保存失败"), QStringLiteral("系统消息"));
        return;
    case GridStore::SaveResult::Duplicate:
        m_grid->selectRow(report.failedRow);
        m_messages.info(m_definition.duplicateMessage, QStringLiteral("系统消息"));
        return;
    // failedRow + 1 gives the row number the operator counts: failedRow 2 shows "第3行". The store's
    // reason starts with "的", so the message reads "第3行的借方合计…".
    case GridStore::SaveResult::BadNumber:
        m_grid->selectRow(report.failedRow);
        m_messages.warning(
            QStringLiteral("第%1行%2,保存失败").arg(report.failedRow + 1).arg(report.reason),
            QStringLiteral("系统消息"));
        return;
    case GridStore::SaveResult::BadCode:
        m_grid->selectRow(report.failedRow);
        m_messages.warning(
            QStringLiteral("第%1行: %2; 保存失败").arg(report.failedRow + 1).arg(report.reason),
            QStringLiteral("系统消息"));
        return;
    case GridStore::SaveResult::Saved:
        break;
    }
    // Markers are reset only on Saved. On any refusal the grid keeps its markers, so the operator
    // can correct the row and save again.
    m_grid->setSaved();
    m_messages.info(m_definition.doneMessage, QStringLiteral("系统消息"));
    // Reloading gives every stored row a fresh "n#" marker and its loaded key.
    if (m_definition.refillAfterChange)
        search();
}

void MasterDataWidget::deleteSelected() {
    if (!m_messages.question(QStringLiteral("确定要删除?"), QStringLiteral("注意")))
        return;
    // failedIndex counts positions in the selected list, which follows the order of rows, so
    // rows.at maps it back to the grid row to select.
    m_grid->commitEdit();
    const QList<int> rows = m_grid->selectedRows();
    QList<MasterDataRow> selected;
    for (int row : rows)
        selected.append(rowAt(row));
    GridStore::DeleteReport report;
    if (!m_messages.guard([&] { report = m_store->removeRows(selected); }))
        return;
    if (report.result == GridStore::DeleteResult::InUse) {
        m_grid->selectRow(rows.at(report.failedIndex));
        m_messages.info(m_definition.inUseMessage, QStringLiteral("系统消息"));
        return;
    }
    m_messages.info(m_definition.doneMessage, QStringLiteral("系统消息"));
    // Deleted rows leave the grid only when the definition asks for a refill.
    if (m_definition.refillAfterChange)
        search();
}

void MasterDataWidget::insertRow() {
    m_grid->insertRow();
}

void MasterDataWidget::importSheet() {
    ReadProgressDialog progress(this, QStringLiteral("正在读取工作表…"));
    // In Marker mode each imported row has the marker in cell 0, with the data cells after it,
    // hence cells.mid(1) below.
    auto imported = m_exchange.importGrid(int(m_definition.columns.size()),
                                          GridImport::Mode::Marker, progress.callback());
    if (!imported)
        return;
    if (m_definition.importMapsByHeader)
        GridImport::mapByHeader(*imported, titlesOf(m_definition));
    // Rows the books already hold as they stand are shown loaded and unchanged, so that
    // importing an exported list with a few rows added stores just those rows.
    QList<std::optional<MasterDataRow>> stored;
    // All rows are looked up inside one guard. If it does not complete, the whole import is
    // dropped and nothing is shown.
    const bool looked = m_messages.guard([&] {
        for (const QStringList &cells : imported->rows)
            stored.append(m_store->storedMatch(cells.mid(1)));
    });
    if (!looked)
        return;
    QList<MarkedGrid::Row> rows;
    for (int r = 0; r < imported->rows.size(); ++r) {
        const QStringList &cells = imported->rows.at(r);
        // A matched row gets a loaded marker numbered by its place in the sheet (its third row
        // becomes "3#"), together with the stored key and cells. Any other row keeps the sheet's
        // marker and has no loaded key.
        if (const auto &row = stored.at(r))
            rows.append({QString::number(r + 1) + QLatin1Char('#'), row->loadedKey, row->cells});
        else
            rows.append({cells.first(), {}, cells.mid(1)});
    }
    m_grid->showImported(imported->header, rows);
}

void MasterDataWidget::exportSheet() {
    m_grid->commitEdit();
    Sheet sheet;
    sheet.title = m_definition.sheetTitle;
    // Export runs from table column 1 to exportLastColumn, so the marker column is left out;
    // number columns are exported as numbers and all others as text.
    for (int column = 1; column <= m_definition.exportLastColumn; ++column)
        sheet.columnKinds << (m_definition.columns.at(column - 1).kind == CellKind::Number
                                  ? ColumnKind::Number
                                  : ColumnKind::Text);
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow)
        sheet.addRow(gridText::row(m_table, gridRow, 1, m_definition.exportLastColumn));
    m_exchange.exportSheet(sheet);
}

#include "moc_MasterDataWidget.cpp"
