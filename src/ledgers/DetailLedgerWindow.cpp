// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/DetailLedgerWindow.h"

#include "app/Session.h"
#include "ledgers/OpenVoucherWindow.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/QueryDialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>

DetailLedgerWindow::DetailLedgerWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    // Every column, 序号 included, lands one sheet column further right.
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("明细账"), DetailLedger::titles(),
                   0, parent),
      m_ledger(db, session) {
    // m_query is kept so drillDown can disable 查询, which leaves the window fixed on the group it
    // was opened for.
    m_query = addTool(QStringLiteral("查询"), QStringLiteral("查询"), &DetailLedgerWindow::query);
    addExportTool();
    addTool(QStringLiteral("小计"), QStringLiteral("小计"), &DetailLedgerWindow::addSubtotals);

    // The range widget is given the account set's start period and the session's current period;
    // fill reads from and to from it at each call, so a change only counts at the next fill.
    m_periods = new PeriodRangeWidget(session.accountSet.startPeriod, session.currentPeriod, this);
    m_conditionLabel = namedLabel(QStringLiteral("条件透明标签"), QStringLiteral("条件"), this);
    m_fieldsLabel =
        namedLabel(QStringLiteral("字段条件透明标签"), QStringLiteral("字段条件"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setVisible(false);

    setColumns({{0, 35}, {2, 45}, {15, 45}}, {1}, {4, 5, 6, 16, 17, 18}, {0, 2});
    // A chosen grid row arrives as an index into m_lines, which openVoucherOf checks before use.
    connect(grid(), &ReportGridWidget::lineChosen, this, &DetailLedgerWindow::openVoucherOf);
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_conditionLabel, 1);
    labels->addWidget(m_fieldsLabel, 1);
    layOut({toolBar(), m_periods}, {labels}, {m_progress});
}

void DetailLedgerWindow::drillDown(const LedgerCodes &codes, int fromPeriod, int toPeriod) {
    // With 查询 disabled, m_condition can only be what drillDown sets, so every later fill uses the
    // group's codes.
    m_query->setEnabled(false);
    m_periods->select(fromPeriod, toPeriod);
    m_periods->setEnabled(false); // the group's figures belong to these periods
    // The codes' condition replaces any earlier one; a LedgerCodes with every code empty gives
    // empty text, and fill then does nothing.
    m_condition = codes.sql();
    m_conditionLabel->setText(QStringLiteral("查询条件：") + codes.text());
    fill();
}

void DetailLedgerWindow::query() {
    // When the range is refused, the dialog never opens and nothing changes.
    if (!m_periods->acceptRange(m_messages))
        return;
    const auto conditions =
        QueryDialog::ask(m_db, m_session, m_messages, QueryConditions::codeFields(), this);
    if (!conditions)
        return; // closed without "查询": nothing changes
    m_condition = conditions->sql();
    m_conditionLabel->setText(QStringLiteral("查询条件：") + conditions->text());
    m_fieldsLabel->setText(QStringLiteral("字段查询条件：") + conditions->fieldNames());
    // The empty condition is already stored, so the labels show it and a later fill returns at
    // once; the lines shown and m_filledCondition stay, so 小计 still works on them.
    if (conditions->isEmpty()) {
        m_messages.plain(QStringLiteral("没有查询条件，请添加至少一个条件后再查询"),
                         QStringLiteral("温馨提示"));
        return;
    }
    fill();
}

void DetailLedgerWindow::fill() {
    if (m_condition.text.isEmpty())
        return;
    const int from = m_periods->from();
    const int to = m_periods->to();
    // A range of 0 to 0 makes the bar a busy indicator, as the callback below ignores the counts
    // it is given.
    m_progress->setRange(0, 0);
    m_progress->setVisible(true);
    std::vector<DetailLedger::Line> lines;
    // The lines, range and condition replace the shown ones only when the read succeeds; a failure
    // leaves the previous list on screen.
    const bool ok = m_messages.guard([&] {
        lines = m_ledger.fill(m_condition, from, to, [](int, int) {
            // Excluding user input keeps the window painting during a long read without letting a
            // click or key start another query in the middle of this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    m_progress->setVisible(false);
    if (!ok)
        return;
    // m_filledFrom and m_filledCondition are set together with m_lines so that addSubtotals totals
    // exactly what is shown.
    m_lines = std::move(lines);
    m_filledFrom = from;
    m_filledCondition = m_condition;
    showLines();
}

void DetailLedgerWindow::showLines() {
    // The lambdas read m_lines at call time, so showLines must run again whenever m_lines changes
    // size, as addSubtotals does.
    model()->setRows(
        int(m_lines.size()),
        [this](int row, int column) { return DetailLedger::cellText(m_lines[row], column); },
        [this](int row, int column) { return DetailLedger::highlight(m_lines[row], column); },
        DetailLedger::widestTexts(m_lines));
}

void DetailLedgerWindow::addSubtotals() {
    // Nothing has been filled yet, so there is no range or condition to total.
    if (m_lines.empty())
        return;
    bool added = false;
    // The totals are those of the lines shown: their condition and range, even if a later
    // query (an empty one too) or the lists changed since.
    if (!m_messages.guard(
            [&] { added = m_ledger.addSubtotals(m_lines, m_filledCondition, m_filledFrom); }))
        return;
    // addSubtotals returns false when the totals are already there, and the grid is rebuilt only
    // when lines were inserted.
    if (added)
        showLines();
}

void DetailLedgerWindow::openVoucherOf(int row) {
    if (row < 0 || row >= int(m_lines.size()))
        return;
    const DetailLedger::Line &line = m_lines[row];
    // Brought-forward and total lines have no voucher behind them, so only Voucher lines open one.
    if (line.kind != DetailLedger::LineKind::Voucher)
        return;
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, line.date, line.voucherNumber);
}

#include "moc_DetailLedgerWindow.cpp"
