// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetPeriodWindow.h"

#include "app/Session.h"
#include "exchange/NumberTitles.h"
#include "ui/GridText.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/SearchChain.h"
#include "ui/WindowSizes.h"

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

// Background for the cells that setCell is asked to shade.
const QColor AssetPeriodWindow::kReadColour(236, 236, 236);

// Builds the frame the period asset windows share: a toolbar, a search line with a period chooser,
// and a table whose titles the caller passes; the caller adds tools with addTool and fills rows
// with startPeriodFill and setCell.
AssetPeriodWindow::AssetPeriodWindow(const Session &session, Messages &messages,
                                     FileDialogs &dialogs, const Names &names,
                                     const QStringList &titles, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_session(session), m_exchange(messages, dialogs),
      m_searchEdit(new QLineEdit(this)),
      m_searchButton(new QPushButton(QStringLiteral("搜索"), this)), m_periods(new QComboBox(this)),
      m_table(new QTableWidget(this)) {
    setObjectName(names.window);
    setWindowTitle(names.window);
    m_toolBar = namedToolBar(this);

    auto *prompt = new QLabel(QStringLiteral("资产编码或名称"), this);
    prompt->setObjectName(names.prompt);
    m_searchEdit->setObjectName(names.searchEdit);
    m_searchButton->setObjectName(names.searchButton);
    new SearchChain(m_searchEdit, m_searchButton, [this] { search(); });
    m_periods->setObjectName(names.periods);
    // Periods run from the start period to the current one, e.g. start 1 and current 4 list 1 to 4
    // with 4 chosen; when current is below start the list stays empty.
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
    m_table->setColumnCount(int(titles.size()));
    m_table->setHorizontalHeaderLabels(titles);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    // Column 0 is kept narrow, and exportGrid leaves it out.
    m_table->setColumnWidth(0, 35);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_toolBar);
    m_layout->addLayout(searchLine);
    m_layout->addWidget(m_table, 1);
    resize(windowSizes::gridWindowSize(windowSizes::deskSize(parent)));
}

QAction *AssetPeriodWindow::addTool(const QString &caption, const QString &tip,
                                    const std::function<void()> &handler) {
    QAction *action = m_toolBar->addAction(caption);
    action->setToolTip(tip);
    // this is the context of the connection, so the handler is no longer called once the window is
    // destroyed.
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void AssetPeriodWindow::insertAboveGrid(QWidget *widget) {
    // Inserts just above the table, so added widgets always sit between the search line and the
    // grid, in the order they are added.
    m_layout->insertWidget(m_layout->indexOf(m_table), widget);
}

int AssetPeriodWindow::gridRowCount() const {
    return gridText::rowCount(m_table);
}

QString AssetPeriodWindow::cellText(int gridRow, int column) const {
    return gridText::cell(m_table, gridRow, column);
}

QString AssetPeriodWindow::searchText() const {
    return m_searchEdit->text();
}

bool AssetPeriodWindow::isEditablePeriod() const {
    // m_shownPeriod is set only by startPeriodFill, so this reflects the period last filled, not
    // the one now chosen in the combo.
    return m_shownPeriod == m_session.currentPeriod;
}

void AssetPeriodWindow::startPeriodFill() {
    // Commits any open editor before setRowCount(0) drops every row and its items.
    commitEdit();
    // toInt gives 0 when the combo is empty.
    m_shownPeriod = m_periods->currentText().toInt();
    m_table->setRowCount(0);
}

void AssetPeriodWindow::setCell(int row, int column, const QString &text, bool editable,
                                bool shaded) {
    auto *item = new QTableWidgetItem(text);
    // Every cell is enabled and selectable; only cells marked editable may be edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                   (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    if (shaded)
        item->setBackground(kReadColour);
    m_table->setItem(row, column, item);
}

void AssetPeriodWindow::showSaveReport(const periodRows::SaveReport &report, const QString &what,
                                       int column) {
    const QString title = QStringLiteral("系统消息");
    // what names the saved quantity in the messages; for a negative value the cursor goes to row
    // failedIndex in the given column.
    switch (report.result) {
    case periodRows::SaveResult::NotCurrentPeriod:
        m_messages.info(QStringLiteral("不能保存非本期") + what, title);
        return;
    case periodRows::SaveResult::Negative:
        m_table->setCurrentCell(report.failedIndex, column);
        m_messages.info(what + QStringLiteral("不能出现负值"), title);
        return;
    case periodRows::SaveResult::Saved:
        break;
    }
    m_messages.info(QStringLiteral("操作完毕"), title);
}

void AssetPeriodWindow::exportGrid(const QString &title) {
    commitEdit();
    Sheet sheet;
    sheet.title = title;
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow)
        sheet.addRow(gridText::row(m_table, gridRow, 1, m_table->columnCount() - 1));
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

void AssetPeriodWindow::commitEdit() {
    QWidget *focus = QApplication::focusWidget();
    // Moving the focus from an editor inside the table back to the table ends that edit, so its
    // text reaches the item before anything reads it.
    if (focus && focus != m_table && m_table->isAncestorOf(focus))
        m_table->setFocus();
}

#include "moc_AssetPeriodWindow.cpp"
