#include "ledgers/BalanceTableWindow.h"

#include "app/Session.h"
#include "ledgers/LookupEditWidget.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

BalanceTableWindow::BalanceTableWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("科目余额表"),
                   BalanceTable::titles(), 1, parent) {
    m_periods = new PeriodRangeWidget(session.accountSet.startPeriod, session.currentPeriod, this);
    m_multiLevel = new QCheckBox(QStringLiteral("多极显示"), this);
    m_multiLevel->setObjectName(QStringLiteral("多级选择框"));
    auto *codeLabel = namedLabel(QStringLiteral("第透明标签1"), QStringLiteral("科目编码"), this);
    m_code = new LookupEditWidget(db, messages, LookupTarget::Account, this);
    m_code->setObjectName(QStringLiteral("科目编辑框"));
    auto *searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("搜索科目余额表"));
    searchButton->setAutoDefault(true);
    connect(searchButton, &QPushButton::clicked, this, &BalanceTableWindow::search);
    connect(m_code, &LookupEditWidget::submitted, searchButton,
            [searchButton] { searchButton->setFocus(); });
    addExportTool();

    setColumns({{0, 35}, {1, 60}, {7, 60}}, {}, {3, 4, 5, 6}, {0});
    layOut({m_periods, m_multiLevel, codeLabel, m_code, searchButton, toolBar()});
}

void BalanceTableWindow::search() {
    if (!m_periods->acceptRange(m_messages))
        return;
    std::vector<BalanceTable::Line> lines;
    if (!m_messages.guard([&] {
            lines = BalanceTable(m_db, m_session)
                        .fill(m_code->text().trimmed(), m_multiLevel->isChecked(),
                              m_periods->from(), m_periods->to());
        }))
        return;
    m_lines = std::move(lines);
    model()->setRows(int(m_lines.size()), [this](int row, int column) {
        return BalanceTable::cellText(m_lines[row], column);
    });
}

#include "moc_BalanceTableWindow.cpp"
