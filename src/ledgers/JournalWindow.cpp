// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/JournalWindow.h"

#include "app/Session.h"
#include "exchange/SheetExchange.h"
#include "ledgers/OpenVoucherWindow.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/QueryDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

namespace {
// Enough for a few screens; the rest comes as the operator scrolls.
constexpr int kBatch = 2000;
} // namespace

JournalWindow::JournalWindow(Session &session, Database &db, Messages &messages,
                             FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("流水账"), Journal::titles(), 1,
                   parent) {
    addTool(QStringLiteral("查询"), QStringLiteral("查询"), &JournalWindow::query);
    addExportTool();
    addTool(QStringLiteral("导出凭证"), QStringLiteral("导出为凭证导入的格式, 可导入其他账套"),
            &JournalWindow::exportForImport);

    m_conditionLabel = namedLabel(QStringLiteral("条件透明标签"), QStringLiteral("条件"), this);
    setColumns({{0, 35}, {2, 45}}, {1}, {4, 5, 17, 18}, {0, 2, 19});
    connect(grid(), &ReportGridWidget::lineChosen, this, &JournalWindow::openVoucherOf);
    layOut({toolBar(), m_conditionLabel}, {}, {}, m_conditionLabel);
}

// Unlike the detail ledger, an empty condition still goes through fill, which clears the grid and
// lists nothing before the hint is shown.
void JournalWindow::query() {
    const auto conditions =
        QueryDialog::ask(m_db, m_session, m_messages, QueryConditions::voucherFields(), this);
    if (!conditions)
        return;
    m_conditionLabel->setText(QStringLiteral("查询条件：") + conditions->text());
    fill(conditions->sql());
    if (conditions->isEmpty())
        m_messages.plain(
            QStringLiteral("没有查询条件，流水账不列出任何凭证。请添加至少一个条件后再查询"),
            QStringLiteral("温馨提示"));
}

void JournalWindow::fill(const QueryConditions::Sql &condition) {
    // m_condition is set first, even if reading then fails, so exportForImport exports what the
    // last query asked for.
    m_condition = condition;
    // The model is cleared before the cursor and lines are dropped, so no cell is asked for from
    // lines that are gone; a failed query then leaves an empty grid, not stale rows.
    model()->clear();
    m_cursor.reset();
    m_lines.clear();
    m_staged.clear();
    m_readFailed = false;
    std::unique_ptr<Journal::Cursor> cursor;
    int count = 0;
    QHash<int, QString> widest;
    if (!m_messages.guard([&] {
            Journal journal(m_db);
            count = journal.count(condition);
            // Above kWidestMeasuredLines no extremes are read, and widest stays empty.
            if (count <= Journal::kWidestMeasuredLines)
                widest = journal.widestTexts(condition);
            cursor = journal.open(condition);
        }) ||
        !cursor)
        return;
    m_cursor = std::move(cursor);
    // The count gives the scroll bar its true length; lines are read as they are shown.
    model()->setRowsReadOnDemand(
        count,
        [this](int row, int column) {
            // row + 1 makes the first 序号 1; the names come from the cursor that read the lines.
            return Journal::cellText(m_lines[row], row + 1, column, m_cursor->names());
        },
        {[this] { return readBatch(); },
         [this] {
             std::move(m_staged.begin(), m_staged.end(), std::back_inserter(m_lines));
             m_staged.clear();
         },
         [this] { return m_cursor && !m_readFailed && !m_cursor->atEnd(); }},
        std::move(widest));
}

int JournalWindow::readBatch() {
    // Cells ask for lines while they are painted: a failure is told once the painting is
    // done, and ends the list rather than being retried on every scroll.
    try {
        m_staged = m_cursor->next(kBatch);
    } catch (...) {
        m_readFailed = true;
        m_staged.clear();
        // A zero-time single shot posts the report to the event loop; the captured exception is
        // rethrown inside guard there, so it is shown like any other failure.
        QTimer::singleShot(0, this, [this, error = std::current_exception()] {
            m_messages.guard([&] { std::rethrow_exception(error); });
        });
    }
    // After a failure this is 0, and m_readFailed stops further reads.
    return int(m_staged.size());
}

void JournalWindow::exportForImport() {
    // This covers an empty query too: fill stores its empty condition.
    if (m_condition.text.isEmpty()) {
        m_messages.plain(QStringLiteral("请先查询, 再导出查到的凭证"), QStringLiteral("温馨提示"));
        return;
    }
    Sheet sheet;
    // The query runs again in full rather than using m_lines, so lines not yet scrolled to are
    // exported as well.
    if (m_messages.guard([&] { sheet = Journal(m_db).importSheet(m_condition); }))
        SheetExchange(m_messages, m_dialogs).exportSheet(sheet);
}

void JournalWindow::openVoucherOf(int row) {
    // Only rows already read into m_lines can open a voucher.
    if (row < 0 || row >= int(m_lines.size()))
        return;
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, m_lines[row].date,
                      m_lines[row].voucherNumber);
}

#include "moc_JournalWindow.cpp"
