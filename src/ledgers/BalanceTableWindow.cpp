// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/BalanceTableWindow.h"

#include "app/Session.h"
#include "ledgers/LookupEditWidget.h"
#include "ledgers/PeriodRangeWidget.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "printing/ReportDocumentPdf.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

BalanceTableWindow::BalanceTableWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("科目余额表"),
                   TrialBalance::titles(), 1, parent) {
    // The range widget starts from the account set's start period and the session's current
    // period. search() refuses to run until acceptRange approves the range.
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
    // Submitting a lookup moves focus to the search button. Because that button is autoDefault, it
    // answers the next Enter, so picking a code and pressing Enter again runs the search.
    connect(m_code, &LookupEditWidget::submitted, searchButton,
            [searchButton] { searchButton->setFocus(); });
    addExportTool();
    QAction *printAction = addTool(QStringLiteral("打印"), QStringLiteral("打印 (Ctrl+P)"),
                                   &BalanceTableWindow::print);
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    m_verdict = namedLabel(QStringLiteral("试算结果标签"), QString(), this);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);

    setColumns({{0, 35}, {1, 60}}, {}, {3, 4, 5, 6, 7, 8}, {0});
    layOut({m_periods, m_multiLevel, codeLabel, m_code, searchButton, toolBar()});
    // Added after layOut, the verdict label follows everything layOut placed. It is selectable so
    // its text can be copied.
    layout()->addWidget(m_verdict);
}

void BalanceTableWindow::search() {
    // An invalid range stops here before any query runs. The previous lines and verdict stay on
    // screen.
    if (!m_periods->acceptRange(m_messages))
        return;
    TrialBalance::Result result;
    // The fill goes into a local first. If guard reports failure, m_result, the shown range and
    // the grid keep the last successful search.
    if (!m_messages.guard([&] {
            result = TrialBalance(m_db, m_session)
                         .fill(m_code->text().trimmed(), m_multiLevel->isChecked(),
                               m_periods->from(), m_periods->to());
        }))
        return;
    m_result = std::move(result);
    // The range is recorded at search time. print() then titles the sheet with the periods of the
    // lines on screen, even if the range widget has changed since.
    m_shownFrom = m_periods->from();
    m_shownTo = m_periods->to();
    // The cell and highlight callbacks read m_result by row. So m_result must be replaced before
    // setRows and stay unchanged while these rows are shown.
    model()->setRows(
        int(m_result.lines.size()),
        [this](int row, int column) { return TrialBalance::cellText(m_result.lines[row], column); },
        [this](int row, int column) {
            return TrialBalance::highlight(m_result.lines[row], column);
        });
    // The style set next is cleared in every case except an unbalanced whole chart. This way red
    // left by an earlier search does not linger.
    m_verdict->setText(m_result.verdict);
    // Books out of balance stand out; a list of one account's subtree is no verdict.
    m_verdict->setStyleSheet(m_result.wholeChart && !m_result.balanced()
                                 ? QStringLiteral("color: rgb(200, 0, 0);")
                                 : QString());
}

void BalanceTableWindow::print() {
    // With nothing shown, print runs a search first. If that still yields no lines (a refused
    // range, a failed fill or no rows), nothing is written.
    if (m_result.lines.empty())
        search();
    if (m_result.lines.empty())
        return;
    QString path =
        m_dialogs.saveFileName(QStringLiteral("打印试算平衡表"), QStringLiteral("试算平衡表.pdf"),
                               QStringLiteral("PDF文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".pdf": "余额表" becomes "余额表.pdf", while "余额表.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // An empty string means the PDF was written; any other text is shown to the operator. The
    // sheet is titled with m_shownFrom and m_shownTo, the range m_result was filled for.
    const QString problem = writeReportPdf(
        TrialBalance::document(m_result, m_session.accountSet.companyName,
                               m_session.accountSet.startYear, m_shownFrom, m_shownTo),
        path);
    if (!problem.isEmpty()) {
        m_messages.warning(problem, QStringLiteral("系统消息"));
        return;
    }
    // The operator prints from the PDF viewer, which shows the sheets as they come out.
    if (!m_dialogs.openWithAssociatedProgram(path))
        m_messages.warning(QStringLiteral("没有找到能打开 PDF 文件的程序。文件已保存在:\n%1")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                           QStringLiteral("系统消息"));
}

#include "moc_BalanceTableWindow.cpp"
