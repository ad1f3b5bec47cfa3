// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/AccountSummaryWindow.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

AccountSummaryWindow::AccountSummaryWindow(Session &session, Database &db, Messages &messages,
                                           FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("科目汇总表"),
                   AccountSummary::titles(), 1, parent) {
    openAtSize({920, 500});

    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    // From the first day of the current period to today's day in it (the month's last day
    // when the month is shorter).
    const QDate first(session.accountSet.startYear, session.currentPeriod, 1);
    m_from = dateBox(QStringLiteral("日期框1"), first);
    m_to = dateBox(QStringLiteral("日期框2"),
                   first.addDays(std::min(Clock::today().day(), first.daysInMonth()) - 1));
    auto numberBox = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        // The validator lets only 1 to 999999 be committed, though a box may still be left blank.
        box->setValidator(new QIntValidator(1, 999999, box));
        box->setMaximumWidth(70);
        return box;
    };
    m_firstNumber = numberBox(QStringLiteral("编辑框1"));
    m_lastNumber = numberBox(QStringLiteral("编辑框2"));
    m_multiLevel = new QCheckBox(QStringLiteral("多级显示"), this);
    m_multiLevel->setObjectName(QStringLiteral("多级显示选择框"));
    auto *searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("搜索科目汇总表"));
    // The window does not query on opening; rows appear only after the first search.
    connect(searchButton, &QPushButton::clicked, this, &AccountSummaryWindow::search);

    addExportTool();

    setColumns({{0, 35}, {1, 70}}, {}, {3, 4}, {0});
    layOut({label(QStringLiteral("透明标签1"), QStringLiteral("日期")), m_from,
            label(QStringLiteral("透明标签2"), QStringLiteral("->")), m_to,
            label(QStringLiteral("透明标签3"), QStringLiteral("凭证号")), m_firstNumber,
            label(QStringLiteral("透明标签4"), QStringLiteral("->")), m_lastNumber, m_multiLevel,
            searchButton, toolBar()});
}

void AccountSummaryWindow::search() {
    // A reversed range shows a message and runs no query. The grid keeps its earlier rows.
    if (m_from->date() > m_to->date()) {
        m_messages.info(QStringLiteral("起始日期不能晚于结束日期, 请重新选择日期"),
                        QStringLiteral("系统消息"));
        m_from->setFocus();
        return;
    }
    // The number range counts only when both ends are given.
    std::optional<AccountSummary::NumberRange> numbers;
    const QString first = m_firstNumber->text().trimmed();
    const QString last = m_lastNumber->text().trimmed();
    // If either end is blank, no number filter is applied.
    if (!first.isEmpty() && !last.isEmpty())
        numbers = AccountSummary::NumberRange{first.toInt(), last.toInt()};
    std::vector<AccountSummary::Line> lines;
    // When guard reports a failure, m_lines and the grid stay as they were.
    if (!m_messages.guard([&] {
            lines = AccountSummary(m_db, m_session)
                        .fill(m_from->date(), m_to->date(), m_multiLevel->isChecked(), numbers);
        }))
        return;
    // m_lines is kept as a member because the cell callback below reads it by row whenever the
    // model asks for a cell, not only during setRows.
    m_lines = std::move(lines);
    model()->setRows(int(m_lines.size()), [this](int row, int column) {
        return AccountSummary::cellText(m_lines[row], column);
    });
}

#include "moc_AccountSummaryWindow.cpp"
