// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/ReportWindow.h"

#include "exchange/NumberTitles.h"
#include "exchange/SheetExchange.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "ui/NamedWidgets.h"
#include "ui/WindowSizes.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

// The model is built before the grid because m_model is declared before m_grid, so the grid is
// given a live model. The window is the Qt parent of the toolbar, model and grid, so they go with
// it.
ReportWindow::ReportWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                           const QString &name, const QStringList &titles, int exportFirstColumn,
                           QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages), m_dialogs(dialogs),
      m_name(name), m_exportFirstColumn(exportFirstColumn), m_toolBar(namedToolBar(this)),
      m_model(new ReportTableModel(titles, this)), m_grid(new ReportGridWidget(m_model, this)) {
    // The one name serves as object name and window title, and exportSheet later uses it as the
    // sheet title.
    setObjectName(name);
    setWindowTitle(name);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    openAtSize({799, 500});
}

void ReportWindow::openAtSize(const QSize &specified) {
    const QWidget *opener = parentWidget();
    // The opener, which may be null, is passed to both deskSize and listWindowSize, so the size
    // follows the window that opened this one.
    resize(windowSizes::listWindowSize(windowSizes::deskSize(opener), specified, opener));
}

void ReportWindow::setColumns(const QList<std::pair<int, int>> &minimumWidths,
                              const QList<int> &dates, const QList<int> &amounts,
                              const QList<int> &numbers) {
    // Explicit pixel minimums are set first, then dates and amounts get a sample text to fit. A
    // column named in both lists gets both settings from the grid.
    for (const auto &[column, width] : minimumWidths)
        m_grid->setMinimumColumnWidth(column, width);
    for (int column : dates)
        m_grid->setMinimumColumnText(column, QStringLiteral("2026-12-30"));
    for (int column : amounts)
        m_grid->setMinimumColumnText(column, QStringLiteral("-99,999,999.99"));
    // The union drops duplicates, so a column listed as both amount and number is right-aligned
    // once. Each call replaces the previous set.
    m_model->setRightAligned(QSet<int>(amounts.begin(), amounts.end()) +
                             QSet<int>(numbers.begin(), numbers.end()));
}

QAction *ReportWindow::addToolAction(const QString &caption, const QString &tip) {
    return addNamedAction(m_toolBar, caption, tip);
}

QAction *ReportWindow::addExportTool(const QString &tip) {
    // exportSheet is virtual, and a call through the member pointer still reaches a subclass's
    // override.
    return addTool(QStringLiteral("导出"), tip, &ReportWindow::exportSheet);
}

void ReportWindow::layOut(const QList<QWidget *> &topRow, const QList<QBoxLayout *> &moreRows,
                          const QList<QWidget *> &aboveGrid, QWidget *stretching) {
    auto *top = new QHBoxLayout;
    // Only the stretching widget gets factor 1. The others keep their natural width.
    for (QWidget *widget : topRow)
        top->addWidget(widget, widget == stretching ? 1 : 0);
    if (!stretching)
        top->addStretch();
    // Passing this makes the box the dialog's own layout. The nested rows and the grid are added
    // to it in top-to-bottom order.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    for (QBoxLayout *row : moreRows)
        layout->addLayout(row);
    for (QWidget *widget : aboveGrid)
        layout->addWidget(widget);
    // Factor 1 hands all spare height to the grid, while the rows above keep their natural height.
    layout->addWidget(m_grid, 1);
}

void ReportWindow::exportSheet() {
    // With m_exportFirstColumn 1, grid column 1 becomes sheet column a and column 0 is left out.
    Sheet sheet = m_model->toSheet(m_name, m_exportFirstColumn);
    sheet.setNumberColumns(numberTitles());
    SheetExchange(m_messages, m_dialogs).exportSheet(sheet);
}

QDateEdit *ReportWindow::dateBox(const QString &name, const QDate &date) {
    auto *box = new QDateEdit(date, this);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    box->setCalendarPopup(true);
    // Wide enough for the longest date beside the calendar button, whatever the style.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("2000-12-31")) +
                         box->sizeHint().height() + 16);
    return box;
}

#include "moc_ReportWindow.cpp"
