// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/SummaryTableWindow.h"

#include "app/Session.h"
#include "ledgers/DetailLedgerWindow.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/QueryDialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>

// An exportFirstColumn of 1 leaves the 序号 column out of the exported sheet.
SummaryTableWindow::SummaryTableWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("汇总表"), SummaryTable::titles(),
                   1, parent),
      m_table(db, session) {
    addTool(QStringLiteral("查询"), QStringLiteral("查询"), &SummaryTableWindow::query);
    addExportTool(QStringLiteral("导出"));

    m_periods = new PeriodRangeWidget(session.accountSet.startPeriod, session.currentPeriod, this);
    m_conditionLabel = namedLabel(QStringLiteral("条件透明标签"), QStringLiteral("条件"), this);
    m_fieldsLabel =
        namedLabel(QStringLiteral("字段条件透明标签"), QStringLiteral("字段条件"), this);
    m_groupLabel = namedLabel(QStringLiteral("汇总条件透明标签"), QStringLiteral("汇总条件"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setVisible(false);

    // Columns 9–16 cover both the balances and the stock quantities, so they are all fitted and
    // right-aligned. Column 0, the line number, is right-aligned as well.
    setColumns({{0, 35}}, {}, {9, 10, 11, 12, 13, 14, 15, 16}, {0});
    // A chosen grid row opens the detail ledger through openLedgerOf, which ignores rows out of
    // range.
    connect(grid(), &ReportGridWidget::lineChosen, this, &SummaryTableWindow::openLedgerOf);
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_conditionLabel, 1);
    labels->addWidget(m_fieldsLabel, 1);
    labels->addWidget(m_groupLabel, 1);
    layOut({toolBar(), m_periods}, {labels}, {m_progress});
}

void SummaryTableWindow::query() {
    // The period range is checked before the query dialog opens, so a bad range never asks for
    // conditions.
    if (!m_periods->acceptRange(m_messages))
        return;
    const auto conditions =
        QueryDialog::ask(m_db, m_session, m_messages, QueryConditions::codeFields(), this);
    if (!conditions)
        return;
    // The labels show the new conditions even when those are empty and the previous lines are
    // kept.
    m_conditionLabel->setText(QStringLiteral("查询条件：") + conditions->text());
    m_fieldsLabel->setText(QStringLiteral("字段查询条件：") + conditions->fieldNames());
    if (conditions->isEmpty()) {
        m_messages.plain(QStringLiteral("没有查询条件，请添加至少一个条件后再查询"),
                         QStringLiteral("温馨提示"));
        return;
    }
    fill(*conditions);
}

void SummaryTableWindow::fill(const QueryConditions &conditions) {
    const int from = m_periods->from();
    const int to = m_periods->to();
    m_progress->setValue(0);
    m_progress->setVisible(true);
    SummaryTable::Result result;
    // If guard reports failure, the previous lines, periods and summary label stay as they were.
    // Only the progress bar is hidden.
    const bool ok = m_messages.guard([&] {
        result = m_table.fill(conditions, from, to, [this](int done, int total) {
            // A maximum of at least 1 keeps the bar out of Qt's busy mode, which a range of 0 to 0
            // would show.
            m_progress->setMaximum(std::max(total, 1));
            m_progress->setValue(done);
        });
    });
    m_progress->setVisible(false);
    if (!ok)
        return;
    // The periods are stored together with the lines they produced, so a later drill-down uses
    // them even after the range widget has changed.
    m_lines = std::move(result.lines);
    m_filledFrom = from;
    m_filledTo = to;
    m_groupLabel->setText(QStringLiteral("汇总查询条件：") + result.lastGroupCondition);
    // The model keeps only this lambda and reads m_lines when a cell is painted. m_lines must
    // therefore not change without a new setRows.
    model()->setRows(int(m_lines.size()), [this](int row, int column) {
        return SummaryTable::cellText(m_lines[row], column);
    });
}

void SummaryTableWindow::openLedgerOf(int row) {
    if (row < 0 || row >= int(m_lines.size()))
        return;
    // The ledger opens on the periods the line was computed for, so its figures agree.
    DetailLedgerWindow ledger(m_session, m_db, m_messages, m_dialogs, this);
    // drillDown gets the line's codes, where fields not grouped by are empty, together with the
    // stored periods.
    ledger.drillDown(m_lines[row].codes, m_filledFrom, m_filledTo);
    ledger.exec();
}

#include "moc_SummaryTableWindow.cpp"
