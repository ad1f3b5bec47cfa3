#include "ledgers/JournalWindow.h"

#include "app/Session.h"
#include "ledgers/OpenVoucherWindow.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/QueryDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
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

    m_conditionLabel = namedLabel(QStringLiteral("条件透明标签"), QStringLiteral("条件"), this);
    grid()->setColumnWidth(0, 35);
    grid()->setColumnWidth(2, 45);
    connect(grid(), &ReportGridWidget::lineChosen, this, &JournalWindow::openVoucherOf);
    layOut({toolBar(), m_conditionLabel}, {}, {}, m_conditionLabel);
}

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
    model()->clear();
    m_cursor.reset();
    m_lines.clear();
    m_staged.clear();
    m_readFailed = false;
    std::unique_ptr<Journal::Cursor> cursor;
    if (!m_messages.guard([&] { cursor = Journal(m_db).open(condition); }) || !cursor)
        return;
    m_cursor = std::move(cursor);
    model()->setRows(0, [this](int row, int column) {
        return Journal::cellText(m_lines[row], row + 1, column, m_cursor->names());
    });
    model()->setFetcher({[this] {
                             // A failed read ends the list rather than being retried on every
                             // scroll.
                             if (!m_messages.guard([&] { m_staged = m_cursor->next(kBatch); }))
                                 m_readFailed = true;
                             return int(m_staged.size());
                         },
                         [this] {
                             std::move(m_staged.begin(), m_staged.end(),
                                       std::back_inserter(m_lines));
                             m_staged.clear();
                         },
                         [this] { return m_cursor && !m_readFailed && !m_cursor->atEnd(); }});
    model()->fetchMore({});
}

void JournalWindow::exportSheet() {
    while (model()->canFetchMore({}))
        model()->fetchMore({});
    ReportWindow::exportSheet();
}

void JournalWindow::openVoucherOf(int row) {
    if (row < 0 || row >= int(m_lines.size()))
        return;
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, m_lines[row].date,
                      m_lines[row].voucherNumber);
}
