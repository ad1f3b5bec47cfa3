#include "masterdata/MasterDataWidget.h"

#include "ui/ChoiceDelegate.h"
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

// The key cells a loaded row was loaded with (a QStringList); empty for other rows.
constexpr Qt::ItemDataRole kLoadedKeyRole = Qt::UserRole;

} // namespace

MasterDataWidget::MasterDataWidget(MasterDataDefinition definition, Database &db,
                                   Messages &messages, FileDialogs &dialogs, int deskHeight,
                                   QWidget *parent)
    : QWidget(parent), m_definition(std::move(definition)), m_messages(messages),
      m_exchange(messages, dialogs), m_deskHeight(deskHeight), m_table(new QTableWidget(this)) {
    // The store keeps a reference to the definition: the widget's own copy.
    m_store = std::make_unique<MasterDataStore>(db, m_definition);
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
    m_grid = new MarkedGrid(
        m_table, int(m_definition.columns.size()),
        [this](int row) { setRowItems(row, {}, QString(), {}); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QToolBar *toolBar = m_grid->toolBar({[this] { save(); }, [this] { deleteSelected(); },
                                         [this] { importSheet(); }, [this] { exportSheet(); }},
                                        this);
    layout->addWidget(toolBar);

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
    if (m_definition.fillProgress) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("进度条1"));
        m_progress->setTextVisible(false);
        m_progress->hide();
        layout->addWidget(m_progress);
    }

    for (int i = 0; i < m_definition.columns.size(); ++i) {
        const auto &column = m_definition.columns.at(i);
        if (column.width > 0)
            m_table->setColumnWidth(i + 1, column.width);
        if (column.kind == CellKind::Choice)
            m_table->setItemDelegateForColumn(i + 1, new ChoiceDelegate(column.choices, m_table));
    }
    setHeaders({});
    layout->addWidget(m_table, 1);
    connect(m_grid->deleteAction(), &QAction::triggered, this, &MasterDataWidget::deleteSelected);
    connect(m_table, &QTableWidget::itemChanged, this, &MasterDataWidget::markChanged);

    search();
}

int MasterDataWidget::gridRowCount() const {
    return m_table->rowCount() + 1;
}

QString MasterDataWidget::cellText(int gridRow, int column) const {
    if (gridRow == 0) {
        const QTableWidgetItem *header = m_table->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = m_table->item(tableRow(gridRow), column);
    if (!item)
        return {};
    if (column > 0 && m_definition.columns.at(column - 1).kind == CellKind::Check)
        return item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    return item->text();
}

void MasterDataWidget::setHeaders(const QStringList &texts) {
    QStringList headers{QStringLiteral("序号")};
    for (const auto &column : m_definition.columns)
        headers << column.header;
    for (int i = 0; i < texts.size() && i < headers.size(); ++i)
        headers[i] = texts.at(i);
    m_table->setHorizontalHeaderLabels(headers);
}

void MasterDataWidget::setRowItems(int row, const QStringList &cells, const QString &marker,
                                   const QStringList &loadedKey) {
    const bool wasFilling = m_filling;
    m_filling = true;
    auto *markerItem = new QTableWidgetItem(marker);
    markerItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    markerItem->setData(kLoadedKeyRole, loadedKey);
    m_table->setItem(row, 0, markerItem);
    for (int i = 0; i < m_definition.columns.size(); ++i) {
        const QString text = i < cells.size() ? cells.at(i) : QString();
        auto *item = new QTableWidgetItem;
        if (m_definition.columns.at(i).kind == CellKind::Check) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(MasterDataStore::flagFromText(text) ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setText(text);
            if (m_definition.columns.at(i).kind == CellKind::Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A stored key is what identifies the row (and what other tables refer to): it
            // is not edited in place.
            const bool locked = i < m_definition.keyColumns && !loadedKey.isEmpty();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                           (locked ? Qt::NoItemFlags : Qt::ItemIsEditable));
            if (locked)
                item->setToolTip(QStringLiteral("已保存的编码不能修改"));
        }
        m_table->setItem(row, i + 1, item);
    }
    m_filling = wasFilling;
}

MasterDataRow MasterDataWidget::rowAt(int row) const {
    MasterDataRow result;
    if (const QTableWidgetItem *marker = m_table->item(row, 0)) {
        result.marker = marker->text();
        result.loadedKey = marker->data(kLoadedKeyRole).toStringList();
        result.loadedCode = result.loadedKey.value(0);
    }
    for (int i = 0; i < m_definition.columns.size(); ++i)
        result.cells << cellText(row + 1, i + 1);
    return result;
}

void MasterDataWidget::markChanged(QTableWidgetItem *item) {
    if (m_filling || item->column() == 0)
        return;
    QTableWidgetItem *marker = m_table->item(item->row(), 0);
    if (!marker)
        return;
    m_unsaved = true;
    m_filling = true;
    marker->setText(MarkedGrid::changedMarker(marker->text()));
    m_filling = false;
}

bool MasterDataWidget::confirmClose() {
    return !m_unsaved ||
           m_messages.question(QStringLiteral("有未保存的修改，关闭后将丢失。确定要关闭吗?"),
                               QStringLiteral("注意"));
}

void MasterDataWidget::search() {
    m_unsaved = false;
    m_filling = true;
    m_table->setRowCount(0);
    setHeaders({});
    QList<MasterDataRow> rows;
    m_messages.guard(
        [&] { rows = m_store->load(m_searchEdit ? m_searchEdit->text() : QString()); });
    if (m_progress) {
        m_progress->setRange(0, std::max(1, int(rows.size())));
        m_progress->setValue(0);
        m_progress->show();
    }
    m_table->setUpdatesEnabled(false);
    const int filler = MarkedGrid::fillerRowCount(m_deskHeight, int(rows.size()));
    m_table->setRowCount(int(rows.size()) + filler);
    for (int r = 0; r < rows.size(); ++r) {
        const MasterDataRow &row = rows.at(r);
        QStringList loadedKey = row.loadedKey;
        if (loadedKey.isEmpty())
            loadedKey = row.cells.mid(0, m_definition.keyColumns);
        setRowItems(r, row.cells, row.marker, loadedKey);
        if (m_progress && (r % 200 == 199 || r + 1 == rows.size()))
            m_progress->setValue(r + 1);
    }
    for (int r = int(rows.size()); r < m_table->rowCount(); ++r)
        setRowItems(r, {}, QString(), {});
    m_table->setUpdatesEnabled(true);
    if (m_progress)
        m_progress->hide();
    m_filling = false;
}

void MasterDataWidget::save() {
    GridStore::SaveReport report;
    const bool ran = m_messages.guard([&] {
        m_grid->commitEdit();
        for (int row = m_table->rowCount() - 1; row >= 0; --row) {
            if (m_store->isBlank(rowAt(row)))
                m_table->removeRow(row);
        }
        QList<MasterDataRow> rows;
        for (int row = 0; row < m_table->rowCount(); ++row)
            rows.append(rowAt(row));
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
    case GridStore::SaveResult::BadNumber:
        m_grid->selectRow(report.failedRow);
        m_messages.warning(QStringLiteral("第%1行%2,保存失败").arg(report.failedRow + 1).arg(report.reason),
                           QStringLiteral("系统消息"));
        return;
    case GridStore::SaveResult::Saved:
        break;
    }
    m_unsaved = false;
    m_messages.info(m_definition.doneMessage, QStringLiteral("系统消息"));
    if (m_definition.refillAfterChange)
        search();
}

void MasterDataWidget::deleteSelected() {
    if (!m_messages.question(QStringLiteral("确定要删除?"), QStringLiteral("注意")))
        return;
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
    if (m_definition.refillAfterChange)
        search();
}

void MasterDataWidget::insertRow() {
    m_grid->insertRow();
}

void MasterDataWidget::importSheet() {
    ReadProgressDialog progress(this, QStringLiteral("正在读取工作表…"));
    auto imported = m_exchange.importGrid(int(m_definition.columns.size()),
                                          GridImport::Mode::Marker, progress.callback());
    if (!imported)
        return;
    if (m_definition.importMapsByHeader) {
        QStringList titles;
        for (const auto &column : m_definition.columns)
            titles << column.header;
        GridImport::mapByHeader(*imported, titles);
    }
    // Rows the books already hold as they stand are shown loaded and unchanged, so that
    // importing an exported list with a few rows added stores just those rows.
    QList<std::optional<MasterDataRow>> stored;
    const bool looked = m_messages.guard([&] {
        for (const QStringList &cells : imported->rows)
            stored.append(m_store->storedMatch(cells.mid(1)));
    });
    if (!looked)
        return;
    m_filling = true;
    m_table->setUpdatesEnabled(false);
    setHeaders(imported->header);
    m_table->setRowCount(0);
    m_table->setRowCount(int(imported->rows.size()));
    for (int r = 0; r < imported->rows.size(); ++r) {
        const QStringList &cells = imported->rows.at(r);
        if (const auto &row = stored.at(r))
            setRowItems(r, row->cells, QString::number(r + 1) + QLatin1Char('#'), row->loadedKey);
        else
            setRowItems(r, cells.mid(1), cells.first(), {});
    }
    m_table->setUpdatesEnabled(true);
    m_filling = false;
    m_unsaved = true;
}

void MasterDataWidget::exportSheet() {
    m_grid->commitEdit();
    Sheet sheet;
    sheet.title = m_definition.sheetTitle;
    for (int column = 1; column <= m_definition.exportLastColumn; ++column)
        sheet.columnKinds << (m_definition.columns.at(column - 1).kind == CellKind::Number
                                  ? ColumnKind::Number
                                  : ColumnKind::Text);
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow) {
        QStringList cells;
        for (int column = 1; column <= m_definition.exportLastColumn; ++column)
            cells << cellText(gridRow, column);
        sheet.addRow(cells);
    }
    m_exchange.exportSheet(sheet);
}
