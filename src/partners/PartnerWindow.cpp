// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/PartnerWindow.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "partners/PartnerItemsWindow.h"
#include "ui/Messages.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the filter bar, the summary label and the advances grid under the main grid, then calls
// search once so the window opens already filled for the default scope, date and bands.
PartnerWindow::PartnerWindow(Session &session, Database &db, Messages &messages,
                             FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("往来"), AgingReport{}.titles(),
                   0, parent) {
    openAtSize({900, 540});
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    // The text is not checked here; search parses it with PartnerScope::parse and refuses the
    // query when no prefixes come out of it.
    m_account = new QLineEdit(QStringLiteral("应收"), this);
    m_account->setObjectName(QStringLiteral("往来科目"));
    m_account->setToolTip(QStringLiteral("科目编码 (任一级次, 多个以 + 连接), 或 应收 (1122+1221)、"
                                         "应付 (2202+2241)"));
    m_account->setMaximumWidth(110);
    // The end of the current month: what is open now.
    const QDate month(m_session.accountSet.startYear, m_session.currentPeriod, 1);
    // Day 1 of the session's current period plus (days in month − 1) is the month's last day; for
    // example, period 2 in a non-leap year gives 1 Feb + 27 = 28 Feb.
    m_date = dateBox(QStringLiteral("截止日期"), month.addDays(month.daysInMonth() - 1));
    // Starts from the default bands' text; search re-parses whatever the operator typed and stops
    // with a message when the parse yields nothing.
    m_bands = new QLineEdit(AgingBands().text(), this);
    m_bands->setObjectName(QStringLiteral("账龄段"));
    m_bands->setToolTip(QStringLiteral("各账龄段的天数上限, 以逗号分隔"));
    m_bands->setMaximumWidth(130);
    auto *searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setObjectName(QStringLiteral("查询往来"));
    searchButton->setDefault(true);
    connect(searchButton, &QPushButton::clicked, this, &PartnerWindow::search);
    addExportTool();

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("往来合计标签"));
    m_advancesModel = new ReportTableModel(AgingReport::advanceTitles(), this);
    m_advancesModel->setRightAligned({3});
    m_advancesGrid = new ReportGridWidget(m_advancesModel, this);
    m_advancesGrid->setObjectName(QStringLiteral("预收预付表格"));
    m_advancesGrid->setMaximumHeight(150);
    layOut({label(QStringLiteral("科目")), m_account, label(QStringLiteral("截止日期")), m_date,
            label(QStringLiteral("账龄段(天)")), m_bands, searchButton, toolBar()});
    layout()->addWidget(m_summary);
    layout()->addWidget(label(QStringLiteral("预收预付 (余额在另一方向的往来单位):")));
    layout()->addWidget(m_advancesGrid);
    // Only the main grid opens partners through openPartner; the advances grid gets its own
    // handler below because its rows index m_report.advances, not m_report.rows.
    connect(grid(), &ReportGridWidget::lineChosen, this, &PartnerWindow::openPartner);
    connect(m_advancesGrid, &ReportGridWidget::lineChosen, this, [this](int row) {
        // A row outside the advances list opens nothing.
        if (row < 0 || size_t(row) >= m_report.advances.size())
            return;
        PartnerItemsWindow window(m_session, m_db, m_messages, m_dialogs, m_report.scope,
                                  m_report.advances[size_t(row)].partner, m_report.asOf, this);
        window.exec();
        // The dialog is modal, so the report is only recomputed after it closes, picking up any
        // settlement made inside it.
        search();
    });
    search();
}

// Both inputs are validated before any computation, and the scope check comes first, so an empty
// scope is reported even when the bands are also bad.
void PartnerWindow::search() {
    const PartnerScope scope = PartnerScope::parse(m_account->text());
    const auto bands = AgingBands::parse(m_bands->text());
    if (scope.prefixes.isEmpty()) {
        m_messages.info(QStringLiteral("请输入科目编码, 或 应收、应付"));
        return;
    }
    if (!bands) {
        m_messages.info(QStringLiteral("账龄段应为递增的正整数天数, 如 30,60,90,180,365"));
        return;
    }
    AgingReport report;
    // The report is computed into a local first; when guard reports failure the method returns and
    // m_report, the grids and the summary keep the last good result.
    if (!m_messages.guard(
            [&] { report = Aging(m_db, m_session).compute(scope, m_date->date(), *bands); }))
        return;
    m_report = std::move(report);
    // The rows are kept in a member because the cell callbacks given to the models read them
    // later, after search has returned.
    m_rows = m_report.tableRows();
    model()->setTitles(m_report.titles());
    QList<int> amounts;
    // The amount columns run from 2 to 2 + band count; with five bands that is columns 2–7, six
    // columns in all. The last title's column is passed separately.
    for (int column = 2; column < 3 + m_report.bands.count(); ++column)
        amounts << column;
    setColumns({{0, 90}, {1, 120}}, {}, amounts, {int(m_report.titles().size()) - 1});
    model()->setRows(int(m_rows.size()),
                     [this](int row, int column) { return m_rows.value(row).value(column); });
    // The model is given exactly advances.size() rows, so every row the callback receives indexes
    // the vector directly.
    m_advancesModel->setRows(int(m_report.advances.size()), [this](int row, int column) {
        return AgingReport::advanceCells(m_report.advances[size_t(row)]).value(column);
    });
    // The net figure comes from AgingReport::net rather than being computed from the two totals
    // shown beside it.
    m_summary->setText(QStringLiteral("截至 %1: 未清单据 %2, 预收预付 %3, 余额 %4")
                           .arg(formatting::formatDate(m_report.asOf),
                                formatting::groupedAmount(m_report.total.total),
                                formatting::groupedAmount(m_report.advancesTotal),
                                formatting::groupedAmount(m_report.net())));
}

void PartnerWindow::openPartner(int row) {
    // The partner rows come first; the totals and shares after them open nothing.
    if (row < 0 || size_t(row) >= m_report.rows.size())
        return;
    PartnerItemsWindow window(m_session, m_db, m_messages, m_dialogs, m_report.scope,
                              m_report.rows[size_t(row)].partner, m_report.asOf, this);
    window.exec();
    search(); // a settlement moves items between bands
}

#include "moc_PartnerWindow.cpp"
