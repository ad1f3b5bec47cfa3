// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewWindow.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "overview/OverviewChartsWidget.h"
#include "partners/Aging.h"
#include "statements/StatementWindow.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/WindowSizes.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

// Builds the toolbar, the month picker, the charts and the overdue line, then fills them from one
// overview computed up to the session's current period.
OverviewWindow::OverviewWindow(Database &db, const Session &session, Messages &messages,
                               FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages), m_dialogs(dialogs),
      m_charts(new OverviewChartsWidget(this)), m_month(new QComboBox(this)),
      m_monthFigures(new QLabel(this)) {
    setObjectName(QStringLiteral("经营概况"));
    setWindowTitle(QStringLiteral("经营概况"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    QToolBar *toolbar = namedToolBar(this);
    QAction *exportAction =
        addNamedAction(toolbar, QStringLiteral("导出"),
                       QStringLiteral("把图表保存为 PNG 图片或 PDF 文件 (Ctrl+E)"));
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportAction, &QAction::triggered, this, &OverviewWindow::exportCharts);

    m_month->setObjectName(QStringLiteral("月份组合框"));
    QLabel *monthCaption = namedLabel(QStringLiteral("月份标签"), QStringLiteral("月份(&M)"), this);
    monthCaption->setBuddy(m_month);
    QPushButton *statement =
        namedButton(QStringLiteral("利润表按钮"), QStringLiteral("利润表(&L)"), this);
    statement->setToolTip(QStringLiteral("打开所选月份的利润表; 也可单击图表中的月份"));
    // Enter opens the chosen month's statement: the month list, then Enter.
    statement->setDefault(true);
    connect(statement, &QPushButton::clicked, this,
            [this] { openIncomeStatement(m_month->currentData().toInt()); });
    m_monthFigures->setObjectName(QStringLiteral("月份数字标签"));
    m_monthFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    top->addWidget(toolbar);
    top->addWidget(monthCaption);
    top->addWidget(m_month);
    top->addWidget(statement);
    top->addWidget(m_monthFigures, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_charts, 1);
    auto *overdue = new QLabel(this);
    overdue->setObjectName(QStringLiteral("逾期应收标签"));
    overdue->setWordWrap(true);
    overdue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(overdue);

    // If the guarded compute does not complete, `overview` stays default-constructed, so the
    // charts and month list are built from an empty result.
    YearOverview::Result overview;
    m_messages.guard(
        [&] { overview = YearOverview(m_db, m_session).compute(m_session.currentPeriod); });
    m_charts->showOverview(overview, m_session.accountSet.companyName);
    m_messages.guard([&] {
        overdue->setText(QStringLiteral("逾期最多的应收账款 (账龄超过 30 天): ") +
                         Aging(m_db, m_session).overdueReceivablesText());
    });
    // Each item's data is its period, and items follow overview.months in order. showMonthFigures
    // relies on this, because a combo index is also an index into months.
    for (const YearOverview::Month &month : overview.months)
        m_month->addItem(YearOverview::monthName(month.period), month.period);
    // This selects the last month. With no months it sets index -1, and showMonthFigures then
    // clears the label.
    m_month->setCurrentIndex(m_month->count() - 1);
    // This is called before the signal is connected, so the first selection is shown without
    // waiting for a change.
    showMonthFigures();
    connect(m_month, &QComboBox::currentIndexChanged, this, &OverviewWindow::showMonthFigures);
    // A click on a chart first moves the picker to that month, then opens its statement.
    connect(m_charts, &OverviewChartsWidget::monthClicked, this, [this](int period) {
        m_month->setCurrentIndex(m_month->findData(period));
        openIncomeStatement(period);
    });
    // With no months, currentData() is invalid and toInt() gives 0, so the button is disabled.
    statement->setEnabled(m_month->count() > 0);
    m_month->setFocus();
    resize(windowSizes::listWindowSize(windowSizes::deskSize(parent), {1000, 700}, parent));
}

// The figures are read from the overview stored in the charts widget, the same one the picker was
// filled from.
void OverviewWindow::showMonthFigures() {
    const auto &months = m_charts->overview().months;
    const int index = m_month->currentIndex();
    // This check covers index -1 (nothing selected) and an empty overview.
    if (index < 0 || index >= int(months.size())) {
        m_monthFigures->clear();
        return;
    }
    const YearOverview::Month &month = months[size_t(index)];
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    m_monthFigures->setText(QStringLiteral("收入 %1　成本 %2　费用 %3　利润 %4　月末货币资金 %5")
                                .arg(amount(month.income), amount(month.costs),
                                     amount(month.expenses), amount(month.profit()),
                                     amount(month.cash)));
}

// A period outside the account set's start period to the current period is ignored, including the
// 0 an invalid combo value gives. For example, with start 3 and current 7, period 2 opens nothing.
void OverviewWindow::openIncomeStatement(int period) {
    if (period < m_session.accountSet.startPeriod || period > m_session.currentPeriod)
        return;
    StatementWindow window(StatementKind::IncomeStatement, m_db, m_session, m_messages, m_dialogs,
                           this);
    window.showPeriod(period);
    // The statement runs modally, so this returns only after it is closed.
    window.exec();
}

void OverviewWindow::exportCharts() {
    // The suggested file name carries the overview's year.
    const QString name = QStringLiteral("经营概况%1.png").arg(m_charts->overview().year);
    QString path = m_dialogs.saveFileName(QStringLiteral("导出图表"), name,
                                          QStringLiteral("PNG图片 (*.png);;PDF文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // The suffix is compared case-insensitively. Any other suffix gets ".png" appended, so
    // "out.txt" becomes "out.txt.png" and is written as PNG; save() chooses PDF only for a .pdf
    // suffix.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("pdf"))
        path += QStringLiteral(".png");
    const QString error = m_charts->save(path);
    // The message shows the absolute path with the platform's separators.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!error.isEmpty())
        m_messages.warning(error, QStringLiteral("系统消息"));
    else
        m_messages.info(QStringLiteral("已保存到 %1").arg(shown), QStringLiteral("系统消息"));
}

#include "moc_OverviewWindow.cpp"
