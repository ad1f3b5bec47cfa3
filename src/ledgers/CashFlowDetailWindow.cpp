// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/CashFlowDetailWindow.h"

#include "app/Session.h"
#include "ledgers/LookupEditWidget.h"
#include "ledgers/OpenVoucherWindow.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

CashFlowDetailWindow::CashFlowDetailWindow(Session &session, Database &db, Messages &messages,
                                           FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("流量明细表"),
                   CashFlowDetail::titles(), 1, parent) {

    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("期间组合框"));
    // The list runs from the start period to the current one. It still holds the start period when
    // the current period is earlier. Each entry's data is the period as an int, which period()
    // reads back.
    for (int p = session.accountSet.startPeriod;
         p <= std::max(session.accountSet.startPeriod, session.currentPeriod); ++p)
        m_period->addItem(QString::number(p), p);
    // findData yields -1 when the current period is not listed; max(0, …) then selects the first
    // entry.
    m_period->setCurrentIndex(std::max(0, m_period->findData(session.currentPeriod)));
    // The list alone reads as a bare number; the caption says what it chooses.
    auto *periodLabel = new QLabel(QStringLiteral("期间(&P)"), this);
    // The buddy lets the &P mnemonic (Alt+P) move focus to the period list.
    periodLabel->setBuddy(m_period);
    auto *filterLabel = new QLabel(QStringLiteral("流量编码或名称"), this);
    filterLabel->setObjectName(QStringLiteral("透明标签1"));
    m_filter = new LookupEditWidget(db, messages, LookupTarget::CashFlow, this);
    m_filter->setObjectName(QStringLiteral("流量选择编辑框"));
    auto *searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("流量搜索"));
    searchButton->setAutoDefault(true);
    connect(searchButton, &QPushButton::clicked, this, &CashFlowDetailWindow::search);
    connect(m_filter, &LookupEditWidget::submitted, searchButton,
            [searchButton] { searchButton->setFocus(); });

    addExportTool();

    setColumns({{0, 35}, {1, 35}, {2, 180}, {3, 65}, {4, 40}, {5, 120}}, {3}, {6, 7}, {0, 4});
    // A chosen grid row reaches openVoucherOf with its row index into m_lines.
    connect(grid(), &ReportGridWidget::lineChosen, this, &CashFlowDetailWindow::openVoucherOf);
    layOut({periodLabel, m_period, filterLabel, m_filter, searchButton, toolBar()});

    std::vector<CashFlowDetail::Line> lines;
    // The window opens on the unassigned rows of the selected period. If guard reports failure,
    // the grid stays empty.
    if (m_messages.guard([&] { lines = CashFlowDetail(m_db, m_session).unassigned(period()); }))
        showLines(std::move(lines));
}

int CashFlowDetailWindow::period() const {
    return m_period->currentData().toInt();
}

void CashFlowDetailWindow::showLines(std::vector<CashFlowDetail::Line> lines) {
    // m_lines is replaced before setRows because the callbacks read it by row index for as long as
    // these rows are shown.
    m_lines = std::move(lines);
    model()->setRows(
        int(m_lines.size()),
        [this](int row, int column) { return CashFlowDetail::cellText(m_lines[row], column); },
        [this](int row, int column) { return CashFlowDetail::highlight(m_lines[row], column); });
}

void CashFlowDetailWindow::search() {
    std::vector<CashFlowDetail::Line> lines;
    // The filter is passed untrimmed; CashFlowDetail::search trims it and lists all items when it
    // is blank.
    if (m_messages.guard(
            [&] { lines = CashFlowDetail(m_db, m_session).search(m_filter->text(), period()); }))
        showLines(std::move(lines));
}

void CashFlowDetailWindow::openVoucherOf(int row) {
    // Indices outside m_lines are ignored.
    if (row < 0 || row >= int(m_lines.size()))
        return;
    const CashFlowDetail::Line &line = m_lines[row];
    // Only voucher and unassigned lines carry a date and voucher number. Header, item and total
    // lines open nothing.
    if (line.kind != CashFlowDetail::LineKind::Voucher &&
        line.kind != CashFlowDetail::LineKind::Unassigned)
        return;
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, line.date, line.voucherNumber);
}

#include "moc_CashFlowDetailWindow.cpp"
