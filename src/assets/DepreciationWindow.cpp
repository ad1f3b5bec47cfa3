#include "assets/DepreciationWindow.h"
#include "ui/WindowSizes.h"

#include "app/Session.h"
#include "assets/DepreciationDetailWindow.h"
#include "exchange/NumberTitles.h"
#include "ui/AmountDelegate.h"
#include "data/Formatting.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/SearchChain.h"
#include "voucher/VoucherWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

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

constexpr Qt::ItemDataRole kCodeRole = Qt::UserRole;

double numberOf(const QString &text) {
    return formatting::parseNumber(text).value_or(0.0);
}

// The amount cells take at most two decimals as typed; a refused text counts as 0 here and is
// reported where it is typed.
Money amountOf(const QString &text) {
    return Money::parse(text).value.value_or(Money());
}

bool isAmountColumn(int column) {
    return column == Cost || column == Accumulated || column == Amount;
}

// The code is the key and the entry date is derived; neither is typed here.
bool isEditableColumn(int column) {
    return column != Number && column != Code && column != EntryDate && column != Remaining;
}

} // namespace

const QColor DepreciationWindow::kReadColour(236, 236, 236);
const QColor DepreciationWindow::kFullColour(216, 216, 0);
const QColor DepreciationWindow::kTotalsColour(128, 224, 0);

DepreciationWindow::DepreciationWindow(Database &db, Session &session, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages), m_dialogs(dialogs),
      m_exchange(messages, dialogs), m_depreciation(db, session), m_searchEdit(new QLineEdit(this)),
      m_searchButton(new QPushButton(QStringLiteral("搜索"), this)), m_periods(new QComboBox(this)),
      m_progress(new QProgressBar(this)), m_table(new QTableWidget(this)) {
    setObjectName(QStringLiteral("折旧表"));
    setWindowTitle(QStringLiteral("折旧表"));

    auto *toolBar = namedToolBar(this);
    const struct {
        const char *caption;
        const char *tip;
        void (DepreciationWindow::*handler)();
    } buttons[] = {
        {"计算", "重新计算", &DepreciationWindow::compute},
        {"保存", "保存", &DepreciationWindow::save},
        {"凭证", "生成凭证", &DepreciationWindow::prepareVoucher},
        {"导出", "导出excel", &DepreciationWindow::exportSheet},
    };
    for (const auto &button : buttons) {
        QAction *action = toolBar->addAction(QString::fromUtf8(button.caption));
        action->setToolTip(QString::fromUtf8(button.tip));
        connect(action, &QAction::triggered, this, button.handler);
    }

    auto *prompt = new QLabel(QStringLiteral("资产编码或名称"), this);
    prompt->setObjectName(QStringLiteral("透明标签1"));
    m_searchEdit->setObjectName(QStringLiteral("折旧编辑框"));
    m_searchButton->setObjectName(QStringLiteral("折旧搜索按钮"));
    new SearchChain(m_searchEdit, m_searchButton, [this] { search(); });
    m_periods->setObjectName(QStringLiteral("折旧组合框"));
    for (int p = m_session.accountSet.startPeriod; p <= m_session.currentPeriod; ++p)
        m_periods->addItem(QString::number(p));
    m_periods->setCurrentText(QString::number(m_session.currentPeriod));
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(prompt);
    searchLine->addWidget(m_searchEdit, 1);
    searchLine->addWidget(m_searchButton);
    searchLine->addWidget(new QLabel(QStringLiteral("期间"), this));
    searchLine->addWidget(m_periods);

    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_table->setObjectName(QStringLiteral("高级表格1"));
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels(Depreciation::titles());
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    const std::pair<int, int> widths[] = {{Number, 35},   {Code, 70}, {Unit, 50},
                                          {Quantity, 45}, {Rate, 45}, {Method, 45}};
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
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_table, &QTableWidget::itemChanged, this, &DepreciationWindow::onItemChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &DepreciationWindow::onDoubleClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(searchLine);
    layout->addWidget(m_progress);
    layout->addWidget(m_table, 1);
    resize(windowSizes::gridWindowSize(windowSizes::deskSize(parent)));

    search();
}

int DepreciationWindow::gridRowCount() const {
    return m_table->rowCount() + 1;
}

QString DepreciationWindow::cellText(int gridRow, int column) const {
    if (gridRow == 0) {
        const QTableWidgetItem *header = m_table->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = m_table->item(tableRow(gridRow), column);
    return item ? item->text() : QString();
}

int DepreciationWindow::assetRowCount() const {
    return m_table->rowCount() - (m_hasTotals ? 1 : 0);
}

bool DepreciationWindow::isEditablePeriod() const {
    return m_shownPeriod == m_session.currentPeriod;
}

void DepreciationWindow::setLineRow(int row, const Depreciation::Line &line) {
    const bool editable = isEditablePeriod();
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem(Depreciation::cellText(line, row, column));
        item->setFlags(
            Qt::ItemIsEnabled | Qt::ItemIsSelectable |
            (editable && isEditableColumn(column) ? Qt::ItemIsEditable : Qt::NoItemFlags));
        if (column != Number && column != Amount && column != Remark)
            item->setBackground(kReadColour);
        m_table->setItem(row, column, item);
    }
    m_table->item(row, Code)->setData(kCodeRole, line.code);
    if (line.fullyDepreciated) {
        m_table->item(row, Total)->setBackground(kFullColour);
        m_table->item(row, Used)->setBackground(kFullColour);
    }
}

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

void DepreciationWindow::removeTotals() {
    if (!m_hasTotals)
        return;
    m_table->removeRow(m_table->rowCount() - 1);
    m_hasTotals = false;
}

void DepreciationWindow::search() {
    commitEdit();
    m_filling = true;
    m_table->setRowCount(0);
    m_hasTotals = false;
    m_shownPeriod = m_periods->currentText().toInt();
    m_progress->setValue(0);
    m_progress->show();
    std::vector<Depreciation::Line> lines;
    m_messages.guard([&] {
        lines = m_depreciation.load(m_shownPeriod, m_searchEdit->text(), [this](int done, int all) {
            if (done % 100 == 0 || done == all) {
                m_progress->setRange(0, std::max(all, 1));
                m_progress->setValue(done);
            }
        });
    });
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row)
        setLineRow(row, lines.at(size_t(row)));
    appendTotals();
    m_table->setUpdatesEnabled(true);
    m_progress->hide();
    m_table->setEditTriggers(isEditablePeriod() ? QAbstractItemView::AnyKeyPressed |
                                                      QAbstractItemView::EditKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
    m_filling = false;
}

void DepreciationWindow::compute() {
    commitEdit();
    m_filling = true;
    removeTotals();
    std::vector<Depreciation::Line> lines = gridLines();
    if (m_messages.guard([&] { m_depreciation.compute(lines, m_shownPeriod); })) {
        for (int row = 0; row < int(lines.size()); ++row) {
            const Depreciation::Line &line = lines.at(size_t(row));
            if (line.amount)
                m_table->item(row, Amount)->setText(formatting::groupedAmount(*line.amount));
            m_table->item(row, Remaining)->setText(formatting::groupedAmount(line.remaining));
        }
    }
    appendTotals();
    m_filling = false;
}

void DepreciationWindow::save() {
    commitEdit();
    Depreciation::SaveReport report;
    if (!m_messages.guard([&] { report = m_depreciation.save(m_shownPeriod, gridLines()); }))
        return;
    const QString title = QStringLiteral("系统消息");
    switch (report.result) {
    case Depreciation::SaveResult::NotCurrentPeriod:
        m_messages.info(QStringLiteral("不能保存非本期折旧"), title);
        return;
    case Depreciation::SaveResult::Negative:
        m_table->setCurrentCell(report.failedIndex, Amount);
        m_messages.info(QStringLiteral("折旧不能出现负值"), title);
        return;
    case Depreciation::SaveResult::Saved:
        break;
    }
    m_messages.info(QStringLiteral("操作完毕"), title);
}

void DepreciationWindow::prepareVoucher() {
    // The voucher books what is stored, not amounts computed but not saved.
    search();
    removeTotals();
    openVoucherWindow(Depreciation::voucherLines(gridLines()));
}

void DepreciationWindow::openVoucherWindow(std::vector<VoucherLine> lines) {
    VoucherWindow window(m_session, m_db, m_messages, m_dialogs, this);
    window.prefillLines(std::move(lines));
    window.exec();
}

void DepreciationWindow::exportSheet() {
    commitEdit();
    Sheet sheet;
    sheet.title = QStringLiteral("折旧表");
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow) {
        QStringList cells;
        for (int column = Code; column < ColumnCount; ++column)
            cells << cellText(gridRow, column);
        sheet.addRow(cells);
    }
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

void DepreciationWindow::onItemChanged(QTableWidgetItem *item) {
    if (m_filling || item->row() >= assetRowCount())
        return;
    m_filling = true;
    if (isAmountColumn(item->column())) {
        const Money::Parsed amount = Money::parse(item->text());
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
    }
    // The remaining depreciation follows every edit of its row at once.
    const Depreciation::Line line = lineAt(item->row());
    m_table->item(item->row(), Remaining)
        ->setText(formatting::groupedAmount(Depreciation::remainingOf(line)));
    m_filling = false;
}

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

void DepreciationWindow::commitEdit() {
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != m_table && m_table->isAncestorOf(focus))
        m_table->setFocus();
}
