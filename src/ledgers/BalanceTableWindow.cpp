#include "ledgers/BalanceTableWindow.h"

#include "app/Session.h"
#include "exchange/SheetExchange.h"
#include "ledgers/LookupEditWidget.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

BalanceTableWindow::BalanceTableWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("科目余额表"));
    setWindowTitle(QStringLiteral("科目余额表"));
    resize(799, 500);

    m_periods = new PeriodRangeWidget(session.accountSet.startPeriod, session.currentPeriod, this);
    m_multiLevel = new QCheckBox(QStringLiteral("多极显示"), this);
    m_multiLevel->setObjectName(QStringLiteral("多级选择框"));
    auto *codeLabel = new QLabel(QStringLiteral("科目编码"), this);
    codeLabel->setObjectName(QStringLiteral("第透明标签1"));
    m_code = new LookupEditWidget(db, messages, LookupTarget::Account, this);
    m_code->setObjectName(QStringLiteral("科目编辑框"));
    auto *searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("搜索科目余额表"));
    searchButton->setAutoDefault(true);
    connect(searchButton, &QPushButton::clicked, this, &BalanceTableWindow::search);
    connect(m_code, &LookupEditWidget::submitted, searchButton,
            [searchButton] { searchButton->setFocus(); });

    auto *toolBar = namedToolBar(this);
    connect(addNamedAction(toolBar, QStringLiteral("导出"), QStringLiteral("导出excel")),
            &QAction::triggered, this, &BalanceTableWindow::exportSheet);

    m_model = new ReportTableModel(BalanceTable::titles(), this);
    m_grid = new ReportGridWidget(m_model, this);
    m_grid->setColumnWidth(0, 35);
    m_grid->setColumnWidth(1, 60);
    m_grid->setColumnWidth(7, 60);

    auto *top = new QHBoxLayout;
    top->addWidget(m_periods);
    top->addWidget(m_multiLevel);
    top->addWidget(codeLabel);
    top->addWidget(m_code);
    top->addWidget(searchButton);
    top->addWidget(toolBar);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
}

void BalanceTableWindow::search() {
    std::vector<BalanceTable::Line> lines;
    if (!m_messages.guard([&] {
            lines = BalanceTable(m_db, m_session)
                        .fill(m_code->text().trimmed(), m_multiLevel->isChecked(),
                              m_periods->from(), m_periods->to());
        }))
        return;
    m_lines = std::move(lines);
    m_model->setRows(int(m_lines.size()), [this](int row, int column) {
        return BalanceTable::cellText(m_lines[row], column);
    });
}

void BalanceTableWindow::exportSheet() {
    SheetExchange(m_messages, m_dialogs)
        .exportSheet(m_model->toSheet(QStringLiteral("科目余额表"), 1));
}
