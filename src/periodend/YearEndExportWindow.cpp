// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/YearEndExportWindow.h"

#include "app/Session.h"
#include "exchange/NumberTitles.h"
#include "periodend/NewYearDialog.h"
#include "periodend/YearEndChecks.h"
#include "periodend/YearEndTotals.h"
#include "ui/GridText.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "ui/WindowSizes.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 24;
// The index counts the empty column 0, so column 5 is the fifth title, 借方合计.
constexpr int kNumberColumn = 5; // columns 5–8 hold the totals
constexpr int kColumnWidth = 88; // all eight fit the window
} // namespace

YearEndExportWindow::YearEndExportWindow(Database &db, const Session &session, Messages &messages,
                                         FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_exchange(messages, dialogs), m_progress(new QProgressBar(this)),
      m_table(new QTableWidget(this)) {
    setObjectName(QStringLiteral("年末数据导出"));
    setWindowTitle(QStringLiteral("年末数据导出"));
    auto *layout = new QVBoxLayout(this);

    // The toolbar is kept in a member so that offerNextYear can add its action after construction.
    m_toolBar = namedToolBar(this);
    auto *toolBar = m_toolBar;
    connect(addNamedAction(toolBar, QStringLiteral("导出"), QStringLiteral("导出excel")),
            &QAction::triggered, this, &YearEndExportWindow::exportSheet);
    layout->addWidget(toolBar);

    m_progress->setObjectName(QStringLiteral("进度条1"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_table->setObjectName(QStringLiteral("高级表格1"));
    // There is one more column than there are titles: column 0 is an empty leading column, so
    // every title shifts one place to the right.
    m_table->setColumnCount(1 + int(YearEndTotals::columnTitles().size()));
    m_table->setHorizontalHeaderLabels(QStringList{QString()} + YearEndTotals::columnTitles());
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int column = 1; column < m_table->columnCount(); ++column)
        m_table->setColumnWidth(column, kColumnWidth);
    m_table->setColumnWidth(0, 20);
    layout->addWidget(m_table, 1);
    m_coverage = namedLabel(QStringLiteral("范围标签"), QString(), this);
    m_coverage->setWordWrap(true);
    layout->addWidget(m_coverage);
    m_problems = namedLabel(QStringLiteral("年末提示"), QString(), this);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_problems->hide();
    layout->addWidget(m_problems);
    resize(windowSizes::listWindowSize(windowSizes::deskSize(parent), {799, 500}, parent));

    // fill() is called only here, so the figures are read once and are not refreshed while the
    // window stays open.
    fill();
}

void YearEndExportWindow::fill() {
    QList<YearEndTotals::Row> rows;
    m_progress->setValue(0);
    m_progress->show();
    // The queries run inside the messages guard. If it reports a failure, ran is false and the
    // table is left empty with the bar hidden.
    const bool ran = m_messages.guard([&] {
        const YearEndTotals totals(m_db, m_session.accountSet.startYear);
        rows = totals.rows();
        m_coverage->setText(QStringLiteral("本表为年末余额, 包括: ") + totals.coverage());
        // Exported all the same, as always; the operator learns what to put right first.
        const QStringList problems = YearEndChecks(m_db, m_session).problems();
        m_problems->setText(problems.isEmpty()
                                ? QString()
                                : QStringLiteral("注意, 这些年末数据还不能作为下年的期初余额:\n") +
                                      problems.join(QLatin1Char('\n')));
        m_problems->setVisible(!problems.isEmpty());
    });
    // The table is cleared before the result is checked, so a failed fill shows no stale rows.
    m_table->setRowCount(0);
    if (ran) {
        // The range is at least 1, so a year with no rows still gives a valid range.
        m_progress->setRange(0, std::max(1, int(rows.size())));
        m_table->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = YearEndTotals::cells(rows.at(r));
            m_table->setItem(r, 0, new QTableWidgetItem);
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells.at(c));
                // c indexes the cells and is shifted by one into the grid, so cells 4–7 (the
                // amounts and quantities) land in columns 5–8 and are right-aligned.
                if (c + 1 >= kNumberColumn)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_table->setItem(r, c + 1, item);
            }
            // Every 500 rows, and at the last row, the bar moves and pending events are processed
            // without user input, so no click acts on a half-filled table. With 1200 rows, updates
            // happen at 500, 1000 and 1200.
            if (r % 500 == 499 || r + 1 == rows.size()) {
                m_progress->setValue(r + 1);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        // The amounts show whole however large.
        for (int column : {kNumberColumn, kNumberColumn + 1}) {
            m_table->resizeColumnToContents(column);
            // A column is never narrower than the common width, so short amounts keep the standard
            // size.
            m_table->setColumnWidth(column, std::max(kColumnWidth, m_table->columnWidth(column)));
        }
    }
    m_progress->hide();
}

// The lambda keeps references to directory and index, so both must outlive this window.
void YearEndExportWindow::offerNextYear(const DataDirectory &directory, Database &index) {
    connect(addNamedAction(m_toolBar, QStringLiteral("结转下年"),
                           QStringLiteral("以本年生成下年账套, 年末余额为其期初余额")),
            &QAction::triggered, this, [this, &directory, &index] {
                // A modal dialog opens on each click; the totals in this window are not refilled
                // after it closes.
                NewYearDialog dialog(m_db, m_session, directory, index, m_messages, this);
                dialog.exec();
            });
}

int YearEndExportWindow::gridRowCount() const {
    return gridText::rowCount(m_table);
}

QString YearEndExportWindow::cellText(int gridRow, int column) const {
    return gridText::cell(m_table, gridRow, column);
}

void YearEndExportWindow::exportSheet() {
    // The sheet takes the workbook's default name; the title row and every line, grid
    // columns 1–8 → sheet columns a–h.
    Sheet sheet;
    for (int gridRow = 0; gridRow < gridRowCount(); ++gridRow)
        sheet.addRow(gridText::row(m_table, gridRow, 1, m_table->columnCount() - 1));
    sheet.setNumberColumns(numberTitles());
    m_exchange.exportSheet(sheet);
}

#include "moc_YearEndExportWindow.cpp"
