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
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Enough for a few screens; the rest comes as the operator scrolls.
constexpr int kBatch = 2000;
} // namespace

JournalWindow::JournalWindow(Session &session, Database &db, Messages &messages,
                             FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("流水账"));
    setWindowTitle(QStringLiteral("流水账"));
    resize(799, 500);

    auto *toolBar = namedToolBar(this);
    connect(addNamedAction(toolBar, QStringLiteral("查询"), QStringLiteral("查询")),
            &QAction::triggered, this, &JournalWindow::query);
    connect(addNamedAction(toolBar, QStringLiteral("导出"), QStringLiteral("导出excel")),
            &QAction::triggered, this, &JournalWindow::exportSheet);

    m_conditionLabel = new QLabel(QStringLiteral("条件"), this);
    m_conditionLabel->setObjectName(QStringLiteral("条件透明标签"));
    m_model = new ReportTableModel(Journal::titles(), this);
    m_grid = new ReportGridWidget(m_model, this);
    m_grid->setColumnWidth(0, 35);
    m_grid->setColumnWidth(2, 45);
    connect(m_grid, &ReportGridWidget::lineChosen, this, &JournalWindow::openVoucherOf);

    auto *top = new QHBoxLayout;
    top->addWidget(toolBar);
    top->addWidget(m_conditionLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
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
    m_model->clear();
    m_cursor.reset();
    m_lines.clear();
    m_staged.clear();
    m_readFailed = false;
    std::unique_ptr<Journal::Cursor> cursor;
    if (!m_messages.guard([&] { cursor = Journal(m_db).open(condition); }) || !cursor)
        return;
    m_cursor = std::move(cursor);
    m_model->setRows(0, [this](int row, int column) {
        return Journal::cellText(m_lines[row], row + 1, column, m_cursor->names());
    });
    m_model->setFetcher({[this] {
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
    m_model->fetchMore({});
}

void JournalWindow::exportSheet() {
    // An export holds every line: read the rest first.
    while (m_model->canFetchMore({}))
        m_model->fetchMore({});
    SheetExchange(m_messages, m_dialogs).exportSheet(m_model->toSheet(QStringLiteral("流水账"), 1));
}

void JournalWindow::openVoucherOf(int row) {
    if (row < 0 || row >= int(m_lines.size()))
        return;
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, m_lines[row].date,
                      m_lines[row].voucherNumber);
}
