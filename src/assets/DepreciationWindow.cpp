// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/DepreciationWindow.h"

#include "assets/DepreciationDetailWindow.h"
#include "data/Formatting.h"
#include "ui/AmountDelegate.h"
#include "ui/Messages.h"
#include "voucher/VoucherWindow.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>

namespace {

// The column order must match Depreciation::titles and cellText, which take these indices;
// ColumnCount bounds the loops in setLineRow and appendTotals.
enum Column {
    Number = 0,
    Code = 1,
    Name = 2,
    Unit = 3,
    Quantity = 4,
    EntryDate = 5,
    Cost = 6,
    Accumulated = 7,
    Total = 8,
    Rate = 9,
    Method = 10,
    Used = 11,
    Amount = 12,
    Remark = 13,
    Remaining = 14,
    ColumnCount = 15
};

// The asset code is kept in the Code cell's data, so lineAt reads the key from there rather than
// from the shown text.
constexpr Qt::ItemDataRole kCodeRole = Qt::UserRole;

// Empty or unparseable text counts as 0, so a blank life or rate enters the computation as zero.
double numberOf(const QString &text) {
    return formatting::parseNumber(text).value_or(0.0);
}

// The amount cells take at most two decimals as typed; a refused text counts as 0 here and is
// reported where it is typed.
Money amountOf(const QString &text) {
    return Money::parse(text).value.value_or(Money());
}

// These three columns are checked as money in onItemChanged and shown in grouped form.
bool isAmountColumn(int column) {
    return column == Cost || column == Accumulated || column == Amount;
}

// These take plain numbers; onItemChanged clears a cell whose text does not parse.
bool isNumberColumn(int column) {
    return column == Total || column == Rate || column == Used;
}

// The code is the key and the entry date is derived; neither is typed here.
bool isEditableColumn(int column) {
    return column != Number && column != Code && column != EntryDate && column != Remaining;
}

} // namespace

// kFullColour marks Total and Used of a fully depreciated asset; kTotalsColour paints the totals
// row except its number cell.
const QColor DepreciationWindow::kFullColour(216, 216, 0);
const QColor DepreciationWindow::kTotalsColour(128, 224, 0);

// The base class gets the widget names and titles; the constructor ends with search(), so the grid
// is filled before the window is shown.
DepreciationWindow::DepreciationWindow(Database &db, Session &session, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : AssetPeriodWindow(session, messages, dialogs,
                        {QStringLiteral("折旧表"), QStringLiteral("透明标签1"),
                         QStringLiteral("折旧编辑框"), QStringLiteral("折旧搜索按钮"),
                         QStringLiteral("折旧组合框")},
                        Depreciation::titles(), parent),
      m_db(db), m_voucherSession(session), m_dialogs(dialogs), m_depreciation(db, session),
      m_progress(new QProgressBar(this)) {
    addTool(QStringLiteral("计算"), QStringLiteral("重新计算"), [this] { compute(); });
    addTool(QStringLiteral("保存"), QStringLiteral("保存"), [this] { save(); });
    addTool(QStringLiteral("凭证"), QStringLiteral("生成凭证"), [this] { prepareVoucher(); });
    addTool(QStringLiteral("导出"), QStringLiteral("导出excel"), [this] { exportSheet(); });

    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    // The progress bar stays hidden except while search loads.
    insertAboveGrid(m_progress);

    const std::pair<int, int> widths[] = {
        {Code, 70}, {Unit, 50}, {Quantity, 45}, {Rate, 45}, {Method, 45}};
    for (const auto &[column, width] : widths)
        m_table->setColumnWidth(column, width);
    // The longest title stays whole.
    m_table->setColumnWidth(Used, m_table->horizontalHeader()->sectionSizeHint(Used));
    // The remaining depreciation is not typed, but stands at the right like the other amounts.
    for (int column : {Cost, Accumulated, Amount, Remaining})
        m_table->setItemDelegateForColumn(column, new AmountDelegate(m_table));
    for (int column : {Total, Rate, Used})
        m_table->setItemDelegateForColumn(
            column, new AmountDelegate(m_table, AmountDelegate::kQuantityDecimals));
    // No edits until search decides from the period whether the grid may be edited.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // itemChanged also fires on text set by code, which is why onItemChanged checks m_filling.
    connect(m_table, &QTableWidget::itemChanged, this, &DepreciationWindow::onItemChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &DepreciationWindow::onDoubleClicked);

    search();
}

int DepreciationWindow::assetRowCount() const {
    // The totals row, when shown, is the last row: with 5 rows and totals, there are 4 assets.
    return m_table->rowCount() - (m_hasTotals ? 1 : 0);
}

// A cell is editable only when the shown period is editable and the column is neither number,
// code, entry date nor remaining.
void DepreciationWindow::setLineRow(int row, const Depreciation::Line &line) {
    const bool editable = isEditablePeriod();
    for (int column = 0; column < ColumnCount; ++column)
        setCell(row, column, Depreciation::cellText(line, row, column),
                editable && isEditableColumn(column),
                column != Number && column != Amount && column != Remark);
    m_table->item(row, Code)->setData(kCodeRole, line.code);
    if (line.fullyDepreciated) {
        m_table->item(row, Total)->setBackground(kFullColour);
        m_table->item(row, Used)->setBackground(kFullColour);
    }
}

// Reverses setLineRow from the trimmed cell texts (the remark untrimmed); a missing item reads as
// empty.
Depreciation::Line DepreciationWindow::lineAt(int row) const {
    const auto text = [&](int column) {
        const QTableWidgetItem *item = m_table->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    Depreciation::Line line;
    line.code = m_table->item(row, Code)->data(kCodeRole).toString();
    line.name = text(Name);
    line.unit = text(Unit);
    line.quantity = text(Quantity);
    line.entryDate = text(EntryDate);
    line.cost = amountOf(text(Cost));
    line.accumulated = amountOf(text(Accumulated));
    line.total = numberOf(text(Total));
    line.rate = numberOf(text(Rate));
    line.method = text(Method).toInt();
    // An empty Used or Amount cell leaves the optional unset, while "0" gives a value of 0, so
    // compute and voucherLines can tell a blank from a zero.
    if (!text(Used).isEmpty())
        line.used = numberOf(text(Used));
    if (!text(Amount).isEmpty())
        line.amount = amountOf(text(Amount));
    line.remark = m_table->item(row, Remark) ? m_table->item(row, Remark)->text() : QString();
    line.remaining = amountOf(text(Remaining));
    return line;
}

std::vector<Depreciation::Line> DepreciationWindow::gridLines() const {
    std::vector<Depreciation::Line> lines;
    for (int row = 0; row < assetRowCount(); ++row)
        lines.push_back(lineAt(row));
    return lines;
}

// Sums the asset rows only (assetRowCount leaves out any totals row) and appends one read-only
// row; m_filling is saved and restored, because search and compute call this while they already
// hold it true.
void DepreciationWindow::appendTotals() {
    const Depreciation::Totals totals = Depreciation::totals(gridLines());
    const bool wasFilling = m_filling;
    m_filling = true;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(Depreciation::totalsCellText(totals, column));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (column > 0)
            item->setBackground(kTotalsColour);
        m_table->setItem(row, column, item);
    }
    m_hasTotals = true;
    m_filling = wasFilling;
}

// Does nothing when no totals row is shown; otherwise it drops the last row, which is the totals
// row.
void DepreciationWindow::removeTotals() {
    if (!m_hasTotals)
        return;
    m_table->removeRow(m_table->rowCount() - 1);
    m_hasTotals = false;
}

// m_hasTotals is reset because setRowCount below replaces every row, including an old totals row.
void DepreciationWindow::search() {
    m_filling = true;
    startPeriodFill();
    m_hasTotals = false;
    m_progress->setValue(0);
    m_progress->show();
    std::vector<Depreciation::Line> lines;
    m_messages.guard([&] {
        lines = m_depreciation.load(shownPeriod(), searchText(), [this](int done, int all) {
            // The bar is updated every 100 assets and at the end: for 250 assets, at 100, 200 and
            // 250; the range is at least 1, so an empty load still gives a valid range.
            if (done % 100 == 0 || done == all) {
                m_progress->setRange(0, std::max(all, 1));
                m_progress->setValue(done);
            }
        });
    });
    // Repainting is paused while every row is set, then turned back on after the totals.
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row)
        setLineRow(row, lines.at(size_t(row)));
    appendTotals();
    m_table->setUpdatesEnabled(true);
    m_progress->hide();
    // Keys start an edit only in an editable period; double-clicks are handled in onDoubleClicked.
    m_table->setEditTriggers(isEditablePeriod() ? QAbstractItemView::AnyKeyPressed |
                                                      QAbstractItemView::EditKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    m_filling = false;
}

// commitEdit first moves an open editor's text into the grid; the totals row is taken down and
// rebuilt so it sums the new amounts.
void DepreciationWindow::compute() {
    commitEdit();
    m_filling = true;
    removeTotals();
    std::vector<Depreciation::Line> lines = gridLines();
    if (m_messages.guard([&] { m_depreciation.compute(lines, shownPeriod()); })) {
        for (int row = 0; row < int(lines.size()); ++row) {
            const Depreciation::Line &line = lines.at(size_t(row));
            // An amount left unset by compute keeps the cell's text; the remaining value is always
            // rewritten.
            if (line.amount)
                m_table->item(row, Amount)->setText(formatting::groupedAmount(*line.amount));
            m_table->item(row, Remaining)->setText(formatting::groupedAmount(line.remaining));
        }
    }
    appendTotals();
    m_filling = false;
}

// commitEdit makes a value still being typed part of what is stored.
void DepreciationWindow::save() {
    commitEdit();
    Depreciation::SaveReport report;
    if (m_messages.guard([&] { report = m_depreciation.save(shownPeriod(), gridLines()); }))
        showSaveReport(report, QStringLiteral("折旧"), Amount);
}

// After search the grid has the totals row again; it is removed here before the voucher lines are
// built from the asset rows.
void DepreciationWindow::prepareVoucher() {
    // The voucher books what is stored, not amounts computed but not saved.
    search();
    removeTotals();
    openVoucherWindow(Depreciation::voucherLines(gridLines()));
}

// The voucher window is modal; this returns once it is closed.
void DepreciationWindow::openVoucherWindow(std::vector<VoucherLine> lines) {
    VoucherWindow window(m_voucherSession, m_db, m_messages, m_dialogs, this);
    window.prefillLines(std::move(lines));
    window.exec();
}

void DepreciationWindow::exportSheet() {
    exportGrid(QStringLiteral("折旧表"));
}

// Ignores changes made by code and edits of the totals row; m_filling is set so that the setText
// calls below do not re-enter.
void DepreciationWindow::onItemChanged(QTableWidgetItem *item) {
    if (m_filling || item->row() >= assetRowCount())
        return;
    m_filling = true;
    if (isAmountColumn(item->column())) {
        const Money::Parsed amount = Money::parse(item->text());
        // A refused amount is reported with its row numbered from 1 and the cell is cleared; an
        // accepted amount that is not blank is rewritten in grouped form.
        if (!amount) {
            m_messages.info(QStringLiteral("第%1行: %2")
                                .arg(item->row() + 1)
                                .arg(Money::errorText(amount.error)),
                            QStringLiteral("系统消息"));
            item->setText(QString());
        } else if (!item->text().trimmed().isEmpty()) {
            // A typed amount takes the column's form, so its decimal point lines up.
            item->setText(formatting::groupedAmount(*amount.value));
        }
    } else if (isNumberColumn(item->column()) && !formatting::parseNumber(item->text())) {
        // "1,50" is no number here; left in the cell it would count as 0 unnoticed.
        m_messages.info(
            QStringLiteral("第%1行的%2“%3”不是数值")
                .arg(item->row() + 1)
                .arg(m_table->horizontalHeaderItem(item->column())->text(), item->text()),
            QStringLiteral("系统消息"));
        item->setText(QString());
    }
    // The remaining depreciation follows every edit of its row at once.
    const Depreciation::Line line = lineAt(item->row());
    // The remaining value is recomputed from the whole row, so it also follows edits of cost, rate
    // or amount.
    m_table->item(item->row(), Remaining)
        ->setText(formatting::groupedAmount(Depreciation::remainingOf(line)));
    m_filling = false;
}

// Clicks on the totals row or outside the assets do nothing; Amount and Remark open their editor
// in an editable period, and any other column opens the asset's monthly history.
void DepreciationWindow::onDoubleClicked(int row, int column) {
    if (row < 0 || row >= assetRowCount())
        return;
    if (column == Amount || column == Remark) {
        if (isEditablePeriod())
            m_table->editItem(m_table->item(row, column));
        return;
    }
    DepreciationDetailWindow detail(m_db, m_messages, m_dialogs, lineAt(row).code,
                                    m_table->item(row, Name)->text(), this);
    detail.exec();
}

#include "moc_DepreciationWindow.cpp"
