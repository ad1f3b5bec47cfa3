// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/OperationLogWindow.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OperationLogWindow::OperationLogWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("操作日志"),
                   OperationLog::titles(), 0, parent) {
    openAtSize({920, 500});
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    auto textBox = [this](const QString &name, int width) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaximumWidth(width);
        return box;
    };
    // The whole log up to today by default: the books' year began with the set.
    m_from = dateBox(QStringLiteral("起始日期"), QDate(2000, 1, 1));
    m_to = dateBox(QStringLiteral("截止日期"), Clock::today());
    m_operator = textBox(QStringLiteral("操作员"), 90);
    m_action = textBox(QStringLiteral("操作"), 90);
    m_voucher = textBox(QStringLiteral("凭证号"), 60);
    m_voucher->setValidator(new QIntValidator(1, 9999999, m_voucher));
    auto *searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("搜索操作日志"));
    connect(searchButton, &QPushButton::clicked, this, &OperationLogWindow::search);

    // Where the whole log ends, whatever the search shows: to be written down or compared
    // with a backup's head. The full form in the tooltip and selectable, for verify --head.
    auto *head = new QLabel(this);
    head->setObjectName(QStringLiteral("链头标签"));
    head->setTextInteractionFlags(Qt::TextSelectableByMouse);

    addExportTool();
    setColumns({{0, 40}, {1, 130}, {5, 300}}, {}, {}, {0});
    // The content is the long column: it takes the room the window has.
    grid()->horizontalHeader()->setStretchLastSection(true);
    layOut({label(QStringLiteral("日期")), m_from, label(QStringLiteral("->")), m_to,
            label(QStringLiteral("操作员")), m_operator, label(QStringLiteral("操作")), m_action,
            label(QStringLiteral("凭证号")), m_voucher, searchButton, toolBar()});
    // Under the grid, where a long hash does not widen the row of search boxes.
    layout()->addWidget(head);
    search();
}

void OperationLogWindow::search() {
    OperationLogFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.operatorName = m_operator->text().trimmed();
    filter.action = m_action->text().trimmed();
    filter.voucher = m_voucher->text().trimmed().toInt();
    std::vector<OperationLogEntry> entries;
    if (!m_messages.guard([&] { entries = OperationLog::entries(m_db, filter); }))
        return;
    m_entries = std::move(entries);
    OperationLogHead head;
    if (m_messages.guard([&] { head = OperationLog::head(m_db); })) {
        auto *label = findChild<QLabel *>(QStringLiteral("链头标签"));
        label->setText(head.text());
        label->setToolTip(head.machineText());
    }
    model()->setRows(int(m_entries.size()), [this](int row, int column) {
        return OperationLog::cells(m_entries[size_t(row)]).value(column);
    });
}

#include "moc_OperationLogWindow.cpp"
