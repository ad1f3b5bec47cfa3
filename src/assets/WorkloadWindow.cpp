#include "assets/WorkloadWindow.h"
#include "ui/WindowSizes.h"

#include "app/Session.h"
#include "exchange/NumberTitles.h"
#include "ui/AmountDelegate.h"
#include "data/Formatting.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/SearchChain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kWorkloadColumn = 8;
constexpr int kColumnCount = 11;
} // namespace

const QColor WorkloadWindow::kReadColour(236, 236, 236);

WorkloadWindow::WorkloadWindow(Database &db, const Session &session, Messages &messages,
                               FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_messages(messages), m_exchange(messages, dialogs),
      m_workload(db, session), m_searchEdit(new QLineEdit(this)),
      m_searchButton(new QPushButton(QStringLiteral("搜索"), this)), m_periods(new QComboBox(this)),
      m_table(new QTableWidget(this)) {
    setObjectName(QStringLiteral("工作量"));
    setWindowTitle(QStringLiteral("工作量"));

    auto *toolBar = namedToolBar(this);
    QAction *saveAction = toolBar->addAction(QStringLiteral("保存"));
    saveAction->setToolTip(QStringLiteral("保存"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, &WorkloadWindow::save);
    QAction *exportAction = toolBar->addAction(QStringLiteral("导出"));
    exportAction->setToolTip(QStringLiteral("导出excel"));
    connect(exportAction, &QAction::triggered, this, &WorkloadWindow::exportSheet);

    auto *prompt = new QLabel(QStringLiteral("资产编码或名称"), this);
    prompt->setObjectName(QStringLiteral("透明标签3"));
    m_searchEdit->setObjectName(QStringLiteral("工作量编辑框"));
    m_searchButton->setObjectName(QStringLiteral("工作量搜索按钮"));
    new SearchChain(m_searchEdit, m_searchButton, [this] { search(); });
    m_periods->setObjectName(QStringLiteral("工作量组合框"));
    for (int p = m_session.accountSet.startPeriod; p <= m_session.currentPeriod; ++p)
        m_periods->addItem(QString::number(p));
    m_periods->setCurrentText(QString::number(m_session.currentPeriod));
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(prompt);
    searchLine->addWidget(m_searchEdit, 1);
    searchLine->addWidget(m_searchButton);
    searchLine->addWidget(new QLabel(QStringLiteral("期间"), this));
    searchLine->addWidget(m_periods);

    m_table->setObjectName(QStringLiteral("高级表格1"));
    m_table->setColumnCount(kColumnCount);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("资产编码"), QStringLiteral("资产名称"),
         QStringLiteral("计量单位"), QStringLiteral("数量"), QStringLiteral("总工作量"),
         QStringLiteral("折旧码"), QStringLiteral("备注"), QStringLiteral("月工作量"),
         QStringLiteral("剩余工作量"), QStringLiteral("入账日期")});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->setColumnWidth(0, 35);
    m_table->setItemDelegateForColumn(kWorkloadColumn, new AmountDelegate(m_table, AmountDelegate::kQuantityDecimals));
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::EditKeyPressed);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(searchLine);
    layout->addWidget(m_table, 1);
    resize(windowSizes::gridWindowSize(windowSizes::deskSize(parent)));

    search();
}

int WorkloadWindow::gridRowCount() const {
    return m_table->rowCount() + 1;
}

QString WorkloadWindow::cellText(int gridRow, int column) const {
    if (gridRow == 0)
        return m_table->horizontalHeaderItem(column)->text();
    const QTableWidgetItem *item = m_table->item(gridRow - 1, column);
    return item ? item->text() : QString();
}

void WorkloadWindow::search() {
    commitEdit();
    m_shownPeriod = m_periods->currentText().toInt();
    m_table->setRowCount(0);
    m_lines.clear();
    m_messages.guard([&] { m_lines = m_workload.load(m_shownPeriod, m_searchEdit->text()); });
    m_table->setRowCount(int(m_lines.size()));
    for (int row = 0; row < int(m_lines.size()); ++row) {
        const Workload::Line &line = m_lines.at(size_t(row));
        const QStringList texts{QString::number(line.position),
                                line.code,
                                line.name,
                                line.unit,
                                line.quantity,
                                line.total,
                                line.method,
                                line.remark,
                                line.workload ? formatting::plainNumber(*line.workload) : QString(),
                                formatting::plainNumber(line.remaining),
                                line.entryDate};
        for (int column = 0; column < kColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            const bool input = column == kWorkloadColumn;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                           (input ? Qt::ItemIsEditable : Qt::NoItemFlags));
            if (!input && column > 0)
                item->setBackground(kReadColour);
            m_table->setItem(row, column, item);
        }
    }
}

void WorkloadWindow::save() {
    commitEdit();
    std::vector<Workload::Line> lines = m_lines;
    for (int row = 0; row < int(lines.size()); ++row) {
        const QString text = m_table->item(row, kWorkloadColumn)->text().trimmed();
        lines[size_t(row)].workload = text.isEmpty() ? std::nullopt : formatting::parseNumber(text);
        if (!text.isEmpty() && !lines[size_t(row)].workload) {
            m_table->setCurrentCell(row, kWorkloadColumn);
            m_messages.warning(
                QStringLiteral("第%1行的月工作量“%2”不是数值,保存失败").arg(row + 1).arg(text),
                QStringLiteral("系统消息"));
            return;
        }
    }
    Workload::SaveReport report;
    if (!m_messages.guard([&] { report = m_workload.save(m_shownPeriod, lines); }))
        return;
    const QString title = QStringLiteral("系统消息");
    switch (report.result) {
    case Workload::SaveResult::NotCurrentPeriod:
        m_messages.info(QStringLiteral("不能保存非本期工作量"), title);
        return;
    case Workload::SaveResult::Negative:
        m_table->setCurrentCell(report.failedIndex, kWorkloadColumn);
        m_messages.info(QStringLiteral("工作量不能出现负值"), title);
        return;
    case Workload::SaveResult::Saved:
        break;
    }
    m_messages.info(QStringLiteral("操作完毕"), title);
}

void WorkloadWindow::exportSheet() {
    commitEdit();
    Sheet sheet;
    sheet.title = QStringLiteral("工作量表");
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow) {
        QStringList cells;
        for (int column = 1; column < kColumnCount; ++column)
            cells << cellText(gridRow, column);
        sheet.addRow(cells);
    }
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

void WorkloadWindow::commitEdit() {
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != m_table && m_table->isAncestorOf(focus))
        m_table->setFocus();
}
