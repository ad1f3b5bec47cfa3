#include "ledgers/SummaryTableWindow.h"

#include "app/Session.h"
#include "exchange/SheetExchange.h"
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
#include <QVBoxLayout>

SummaryTableWindow::SummaryTableWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages), m_dialogs(dialogs),
      m_table(db, session) {
    setObjectName(QStringLiteral("汇总表"));
    setWindowTitle(QStringLiteral("汇总表"));
    resize(799, 500);

    auto *toolBar = namedToolBar(this);
    connect(addNamedAction(toolBar, QStringLiteral("查询"), QStringLiteral("查询")),
            &QAction::triggered, this, &SummaryTableWindow::query);
    connect(addNamedAction(toolBar, QStringLiteral("导出"), QStringLiteral("导出")),
            &QAction::triggered, this, &SummaryTableWindow::exportSheet);

    m_periods = new PeriodRangeWidget(session.accountSet.startPeriod, session.currentPeriod, this);
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    m_conditionLabel = label(QStringLiteral("条件透明标签"), QStringLiteral("条件"));
    m_fieldsLabel = label(QStringLiteral("字段条件透明标签"), QStringLiteral("字段条件"));
    m_groupLabel = label(QStringLiteral("汇总条件透明标签"), QStringLiteral("汇总条件"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setVisible(false);

    m_model = new ReportTableModel(SummaryTable::titles(), this);
    m_grid = new ReportGridWidget(m_model, this);
    m_grid->setColumnWidth(0, 35);
    connect(m_grid, &ReportGridWidget::lineChosen, this, &SummaryTableWindow::openLedgerOf);

    auto *top = new QHBoxLayout;
    top->addWidget(toolBar);
    top->addWidget(m_periods);
    top->addStretch();
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_conditionLabel, 1);
    labels->addWidget(m_fieldsLabel, 1);
    labels->addWidget(m_groupLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(labels);
    layout->addWidget(m_progress);
    layout->addWidget(m_grid, 1);
}

void SummaryTableWindow::query() {
    const auto conditions =
        QueryDialog::ask(m_db, m_session, m_messages, QueryConditions::codeFields(), this);
    if (!conditions)
        return;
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
    const bool ok = m_messages.guard([&] {
        result = m_table.fill(conditions, from, to, [this](int done, int total) {
            m_progress->setMaximum(std::max(total, 1));
            m_progress->setValue(done);
        });
    });
    m_progress->setVisible(false);
    if (!ok)
        return;
    m_lines = std::move(result.lines);
    m_filledFrom = from;
    m_filledTo = to;
    m_groupLabel->setText(QStringLiteral("汇总查询条件：") + result.lastGroupCondition);
    m_model->setRows(int(m_lines.size()), [this](int row, int column) {
        return SummaryTable::cellText(m_lines[row], column);
    });
}

void SummaryTableWindow::exportSheet() {
    SheetExchange(m_messages, m_dialogs).exportSheet(m_model->toSheet(QStringLiteral("汇总表"), 1));
}

void SummaryTableWindow::openLedgerOf(int row) {
    if (row < 0 || row >= int(m_lines.size()))
        return;
    // The ledger opens on the periods the line was computed for, so its figures agree.
    DetailLedgerWindow ledger(m_session, m_db, m_messages, m_dialogs, this);
    ledger.drillDown(m_lines[row].codes, m_filledFrom, m_filledTo);
    ledger.exec();
}
