// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetGridWidget.h"

#include "app/Session.h"
#include "ui/ChoiceDelegate.h"
#include "ui/DateDelegate.h"
#include "ui/GridText.h"
#include "ui/MarkedGrid.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/ReadProgressDialog.h"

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

bool isList(AssetStore::Layout layout) {
    return layout == AssetStore::Layout::List;
}

// A non-empty loaded code becomes the one-element key list and an empty one an empty list, so rows
// the store has not saved carry no key into the grid.
MarkedGrid::Row markedRow(const AssetStore::Row &row) {
    return {row.marker, row.loadedCode.isEmpty() ? QStringList() : QStringList{row.loadedCode},
            row.cells};
}

// value(0) gives an empty code when the grid row has no key, so such rows go back to the store
// with an empty loadedCode.
AssetStore::Row assetRow(const MarkedGrid::Row &row) {
    return {row.marker, row.cells, row.loadedKey.value(0)};
}

MarkedGrid::Cell assetCellLook(AssetStore::Layout layout, int index, bool loaded) {
    // A stored code is the key vouchers and depreciation refer to: it is not edited in
    // place, and neither is a stored entry date, which saving never changes.
    MarkedGrid::Cell cell;
    // index counts data cells from the code, while dateColumn counts table columns after the
    // marker, hence index + 1; with dateColumn 5, cell 4 is locked. In a layout without a date
    // column dateColumn is 0, and index + 1 never equals it.
    cell.locked = loaded && (index == 0 || index + 1 == AssetStore::dateColumn(layout));
    if (cell.locked)
        cell.lockedTip = index == 0 ? QStringLiteral("已保存的编码不能修改")
                                    : QStringLiteral("已保存的入账日期不能修改");
    return cell;
}

} // namespace

// Background given to assets with method code 2 in the list layout.
const QColor AssetGridWidget::kWorkloadColour(255, 128, 192);

// Builds the toolbar, the search line, the progress bar and the table from top to bottom, installs
// the method and date editors, then fills the grid by a search with the still-empty search text.
AssetGridWidget::AssetGridWidget(AssetStore::Layout layout, Database &db, const Session &session,
                                 Messages &messages, FileDialogs &dialogs, int deskHeight,
                                 QWidget *parent)
    : QWidget(parent), m_layout(layout), m_store(db, session), m_messages(messages),
      m_exchange(messages, dialogs), m_deskHeight(deskHeight),
      m_columns(int(AssetStore::headers(layout).size())), m_table(new QTableWidget(this)),
      m_grid(new MarkedGrid(
          m_table, AssetStore::headers(layout),
          [layout](int index, const QString &, bool loaded) {
              return assetCellLook(layout, index, loaded);
          },
          this)),
      m_searchEdit(new QLineEdit(this)),
      m_searchButton(new QPushButton(QStringLiteral("搜索"), this)),
      m_progress(new QProgressBar(this)) {
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);

    // The handlers are passed in this order: save, delete, import, export.
    QToolBar *toolBar = m_grid->toolBar({[this] { save(); }, [this] { deleteSelected(); },
                                         [this] { importSheet(); }, [this] { exportSheet(); }},
                                        this);
    layoutBox->addWidget(toolBar);

    auto *prompt = new QLabel(QStringLiteral("资产编码或名称"), this);
    prompt->setObjectName(QStringLiteral("透明标签1"));
    // The names differ by layout, so the widgets of the two asset windows keep distinct object
    // names.
    m_searchEdit->setObjectName(isList(layout) ? QStringLiteral("资产编辑框")
                                               : QStringLiteral("期初资产编辑框"));
    m_searchButton->setObjectName(isList(layout) ? QStringLiteral("资产搜索")
                                                 : QStringLiteral("期初资产搜索"));
    m_grid->watchSearch(m_searchEdit, m_searchButton, [this] { search(); });
    auto *legend = new QLabel(QStringLiteral("折旧码：1直线法2工作量法"), this);
    legend->setObjectName(QStringLiteral("透明标签4"));
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(prompt);
    searchLine->addWidget(m_searchEdit, 1);
    searchLine->addWidget(m_searchButton);
    searchLine->addSpacing(20);
    searchLine->addWidget(legend);
    layoutBox->addLayout(searchLine);

    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    layoutBox->addWidget(m_progress);

    // The editor offers only 1 and 2; text typed or pasted another way is still checked by
    // applyMethodRule.
    m_table->setItemDelegateForColumn(
        AssetStore::methodColumn(layout),
        new ChoiceDelegate({QStringLiteral("1"), QStringLiteral("2")}, m_table));
    // dateColumn is 0 for a layout without an entry date, and then no date editor is installed.
    if (const int dateColumn = AssetStore::dateColumn(layout)) {
        // Opening assets entered the books before the start: the picker opens just before it.
        const QDate start(session.accountSet.startYear, session.accountSet.startPeriod, 1);
        // The picker opens on the day before the start period's first day; a start in period 3
        // opens it on the last day of period 2's month.
        m_table->setItemDelegateForColumn(dateColumn, new DateDelegate(start.addDays(-1), m_table));
    }
    layoutBox->addWidget(m_table, 1);
    // Delete from the pop-up menu reaches the same confirmation as the toolbar button.
    connect(m_grid->deleteAction(), &QAction::triggered, this, &AssetGridWidget::deleteSelected);
    connect(m_table, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // Only "1" and "2" are methods; another text is cleared once the cursor moves.
                if (previousRow >= 0 && previousRow != row)
                    applyMethodRule(previousRow);
                // When the cursor moves within one row previousRow equals row, so that row is
                // checked only once, here.
                if (row >= 0)
                    applyMethodRule(row);
            });

    search();
}

int AssetGridWidget::gridRowCount() const {
    return gridText::rowCount(m_table);
}

QString AssetGridWidget::cellText(int gridRow, int column) const {
    return gridText::cell(m_table, gridRow, column);
}

AssetStore::Row AssetGridWidget::rowAt(int row) const {
    return assetRow(m_grid->row(row));
}

// Empty text is left alone so that a row can be filled in later; an item that is missing is
// skipped.
void AssetGridWidget::applyMethodRule(int row) {
    QTableWidgetItem *item = m_table->item(row, AssetStore::methodColumn(m_layout));
    if (item && !item->text().isEmpty() && item->text() != QStringLiteral("1") &&
        item->text() != QStringLiteral("2"))
        item->setText(QString());
}

bool AssetGridWidget::confirmClose() {
    return m_grid->confirmClose(m_messages);
}

// The grid is cleared before loading; if the load fails, guard shows the error and rows stays
// empty, so only filler rows appear.
void AssetGridWidget::search() {
    m_grid->clear();
    QList<AssetStore::Row> rows;
    m_messages.guard([&] { rows = m_store.load(m_layout, m_searchEdit->text()); });
    QList<MarkedGrid::Row> shown;
    for (const AssetStore::Row &row : rows)
        shown.append(markedRow(row));
    const int method = AssetStore::methodColumn(m_layout);
    // The filler count is worked out from the desk height and the number of loaded rows; the
    // callback receives each filled row r.
    m_grid->showRows(shown, MarkedGrid::fillerRowCount(m_deskHeight, int(rows.size())), m_progress,
                     [&](int r) {
                         // Workload-method assets stand out in the asset list.
                         QTableWidgetItem *item = m_table->item(r, method);
                         if (isList(m_layout) && item->text() == QStringLiteral("2"))
                             item->setBackground(kWorkloadColour);
                     });
}

void AssetGridWidget::save() {
    AssetStore::SaveReport report;
    const bool ran = m_messages.guard([&] {
        // Runs first so that text still in an open editor becomes part of the rows that are read.
        m_grid->commitEdit();
        QList<AssetStore::Row> rows;
        const auto isBlank = [](const MarkedGrid::Row &row) {
            return AssetStore::isBlank(assetRow(row));
        };
        // Blank rows are taken out of the grid here and never reach the store.
        for (const MarkedGrid::Row &row : m_grid->takeRows(isBlank))
            rows.append(assetRow(row));
        report = m_store.save(m_layout, rows);
    });
    // When guard caught a failure, it has already shown it, and no report follows.
    if (ran)
        showSaveReport(report);
}

void AssetGridWidget::showSaveReport(const AssetStore::SaveReport &report) {
    using Result = AssetStore::SaveResult;
    const QString title = QStringLiteral("系统消息");
    const QString duplicate = QStringLiteral("此资产编码重复，保存失败");
    // Opening assets pass over a code that exists and go on with the next rows.
    if (!isList(m_layout)) {
        for (int row : report.duplicateRows) {
            m_grid->selectRow(row);
            m_messages.info(duplicate, title);
        }
    }
    // failedRow counts data rows from 0, while cellText counts the header as row 0; failedRow 2 is
    // therefore grid row 3 in the message.
    const int gridRow = report.failedRow + 1;
    // Row 0 is the header, so this is the title of the failing column.
    const QString header = cellText(0, report.failedColumn);
    switch (report.result) {
    case Result::Incomplete:
        m_grid->selectRow(report.failedRow, report.failedColumn);
        m_messages.warning(QStringLiteral("未添全保存失败,没有数值需填0"), title);
        return;
    case Result::NotANumber:
        m_grid->selectRow(report.failedRow, report.failedColumn);
        m_messages.warning(QStringLiteral("第%1行的%2“%3”不是数值,保存失败")
                               .arg(gridRow)
                               .arg(header, cellText(gridRow, report.failedColumn)),
                           title);
        return;
    case Result::BadAmount:
        m_grid->selectRow(report.failedRow, report.failedColumn);
        m_messages.warning(QStringLiteral("第%1行的%2“%3”: %4,保存失败")
                               .arg(gridRow)
                               .arg(header, cellText(gridRow, report.failedColumn), report.reason),
                           title);
        return;
    case Result::NotADate:
        m_grid->selectRow(report.failedRow, report.failedColumn);
        m_messages.warning(QStringLiteral("第%1行的%2“%3”不是日期,保存失败")
                               .arg(gridRow)
                               .arg(header, cellText(gridRow, report.failedColumn)),
                           title);
        return;
    case Result::DateNotBeforeStart:
        // The date column itself is selected here, not failedColumn.
        m_grid->selectRow(report.failedRow, AssetStore::dateColumn(m_layout));
        m_messages.info(QStringLiteral("日期只能小于启用期间"), title);
        return;
    case Result::Duplicate:
        m_grid->selectRow(report.failedRow);
        m_messages.info(duplicate, title);
        return;
    case Result::Saved:
        break;
    }
    // Only a full save marks the grid saved; every refusal above returns before this, leaving the
    // edits flagged.
    m_grid->setSaved();
    m_messages.info(QStringLiteral("操作完毕"), title);
}

// Asks first, then deletes by code, taking the code from each selected row.
void AssetGridWidget::deleteSelected() {
    if (!m_messages.question(QStringLiteral("确定要删除?"), QStringLiteral("注意")))
        return;
    const QList<int> rows = m_grid->selectedRows();
    QStringList codes;
    for (int row : rows) {
        const AssetStore::Row data = rowAt(row);
        // A loaded row's stored code is used, since its code cell is locked; for a row without a
        // key the trimmed text of its first cell is used.
        codes << (data.loadedCode.isEmpty() ? data.cells.first().trimmed() : data.loadedCode);
    }
    AssetStore::DeleteReport report;
    // guard returns false after it has shown the failure.
    if (!m_messages.guard([&] { report = m_store.remove(codes); }))
        return;
    if (report.result == AssetStore::DeleteResult::InUse) {
        // failedIndex indexes codes, which was built in the same order as rows, so it maps back to
        // the grid row to select.
        m_grid->selectRow(rows.at(report.failedIndex));
        m_messages.info(QStringLiteral("此资产已使用，删除失败"), QStringLiteral("系统消息"));
        return;
    }
    // The grid is not reloaded after deleting; in the list layout the operator is asked to search
    // again.
    m_messages.info(isList(m_layout) ? QStringLiteral("操作完毕,请重新查询")
                                     : QStringLiteral("操作完毕"),
                    QStringLiteral("系统消息"));
}

void AssetGridWidget::insertRow() {
    m_grid->insertRow();
}

// Reads a sheet with a marker column, strips the time from imported dates, then looks up each row
// among the stored assets before showing them.
void AssetGridWidget::importSheet() {
    ReadProgressDialog progress(this, QStringLiteral("正在读取工作表…"));
    auto imported = m_exchange.importGrid(m_columns, GridImport::Mode::Marker, progress.callback());
    // An empty result ends the import with nothing shown.
    if (!imported)
        return;
    if (const int dateColumn = AssetStore::dateColumn(m_layout))
        GridImport::dropTimeOfDay(*imported, dateColumn);
    // Assets the books already hold as they stand come back loaded and unchanged.
    QList<std::optional<AssetStore::Row>> stored;
    const bool looked = m_messages.guard([&] {
        for (const QStringList &cells : imported->rows)
            stored.append(m_store.storedMatch(m_layout, cells.mid(1)));
    });
    // If any lookup fails, none of the imported rows is shown.
    if (!looked)
        return;
    QList<MarkedGrid::Row> rows;
    for (int r = 0; r < imported->rows.size(); ++r) {
        const QStringList &cells = imported->rows.at(r);
        if (const auto &row = stored.at(r))
            rows.append(markedRow(
                {QString::number(r + 1) + QLatin1Char('#'), row->cells, row->loadedCode}));
        else
            rows.append({cells.first(), {}, cells.mid(1)});
    }
    m_grid->showImported(imported->header, rows);
}

void AssetGridWidget::exportSheet() {
    m_grid->commitEdit();
    Sheet sheet;
    sheet.title =
        isList(m_layout) ? QStringLiteral("固定资产表") : QStringLiteral("期初固定资产表");
    const QList<int> numbers = AssetStore::numberColumns(m_layout);
    // Columns 1 … m_columns leave out the marker column; each is typed as a number or text column
    // from the layout's number columns.
    for (int column = 1; column <= m_columns; ++column)
        sheet.columnKinds << (numbers.contains(column) ? ColumnKind::Number : ColumnKind::Text);
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow)
        sheet.addRow(gridText::row(m_table, gridRow, 1, m_columns));
    m_exchange.exportSheet(sheet);
}

#include "moc_AssetGridWidget.cpp"
