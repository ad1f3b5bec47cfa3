// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementWindow.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "data/Money.h"
#include "exchange/NumberTitles.h"
#include "exchange/ReportDocumentXlsx.h"
#include "exchange/SheetExchange.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/ReportDocumentPdf.h"
#include "statements/StatementChecks.h"
#include "statements/StatementForm.h"
#include "statements/StatementLayoutStore.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/ReadProgressDialog.h"
#include "ui/WholeTextTipDelegate.h"
#include "ui/WindowSizes.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// Every widget is created with this dialog as its parent, so Qt deletes it with the dialog.
// m_format refers to the static format that StatementFormat::of hands out.
StatementWindow::StatementWindow(StatementKind kind, Database &db, const Session &session,
                                 Messages &messages, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_format(StatementFormat::of(kind)), m_db(db), m_session(session),
      m_messages(messages), m_dialogs(dialogs), m_period(new QComboBox(this)),
      m_report(new QTableWidget(this)), m_working(new QTableWidget(this)),
      m_notes(new QLabel(this)) {
    setObjectName(m_format.table);
    setWindowTitle(m_format.table);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("工具条1"));
    // Each action takes its caption as both text and object name. The 保存 action is kept in m_save
    // so that compute can disable it and saveStatementLayout can test it.
    const struct {
        const char *caption;
        const char *tip;
        void (StatementWindow::*slot)();
    } buttons[] = {
        {"导入", "导入excel", &StatementWindow::importStatement},
        {"导出", "导出excel", &StatementWindow::exportStatement},
        {"保存", "保存报表及公式", &StatementWindow::saveStatementLayout},
        {"计算", "计算并生成报表", &StatementWindow::computeStatement},
        {"打印", "按小企业会计准则的报表格式打印", &StatementWindow::printStatementForm},
        {"导出报表", "按报表格式导出为 Excel 或 PDF", &StatementWindow::exportStatementForm},
    };
    for (const auto &b : buttons) {
        QAction *action = toolbar->addAction(QString::fromUtf8(b.caption));
        action->setObjectName(QString::fromUtf8(b.caption));
        action->setToolTip(QString::fromUtf8(b.tip));
        connect(action, &QAction::triggered, this, b.slot);
        if (action->text() == QStringLiteral("保存"))
            m_save = action;
    }
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The shortcuts are attached by matching captions: F9 runs 计算 and the platform's Print key
    // runs 打印.
    for (QAction *action : toolbar->actions()) {
        if (action->text() == QStringLiteral("计算"))
            action->setShortcut(QKeySequence(Qt::Key_F9));
        else if (action->text() == QStringLiteral("打印"))
            action->setShortcut(QKeySequence::Print);
    }

    m_period->setObjectName(QStringLiteral("期间组合框"));
    // Offers each period from the account set's start to the current one as text; compute reads
    // the choice back with toInt.
    for (int p = m_session.accountSet.startPeriod; p <= m_session.currentPeriod; ++p)
        m_period->addItem(QString::number(p));
    m_period->setCurrentText(QString::number(m_session.currentPeriod));
    auto *periodCaption = new QLabel(QStringLiteral("期间(&P)"), this);
    periodCaption->setBuddy(m_period);

    m_report->setObjectName(QStringLiteral("高级表格2"));
    // The grid has one column more than the layout. Hidden column 0 takes the first cell of each
    // imported row, and layout column c shows in grid column c + 1.
    m_report->setColumnCount(int(m_format.columns.size()) + 1);
    m_report->setHorizontalHeaderLabels(QStringList{QString()} + m_format.headers);
    m_report->setColumnHidden(0, true);
    for (int c = 0; c < m_format.widths.size(); ++c) {
        if (m_format.widths[c] > 0)
            m_report->setColumnWidth(c + 1, m_format.widths[c]);
    }
    // Captions and formulas cut off by their columns show whole in a tooltip.
    m_report->setItemDelegate(new WholeTextTipDelegate(m_report));
    m_working->setItemDelegate(new WholeTextTipDelegate(m_working));
    m_working->setObjectName(QStringLiteral("高级表格1"));
    // Working-grid columns are: 0 for the row number, 1 for the code, 2 for the name, and the
    // source figures from column 3 on.
    m_working->setColumnCount(int(m_format.workingHeaders.size()));
    m_working->setHorizontalHeaderLabels(m_format.workingHeaders);
    m_working->setColumnWidth(0, 35);
    m_working->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_working->verticalHeader()->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(toolbar);
    top->addStretch();
    top->addWidget(periodCaption);
    top->addWidget(m_period);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_report);
    splitter->addWidget(m_working);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    m_notes->setObjectName(QStringLiteral("提示标签"));
    m_notes->setWordWrap(true);
    m_notes->setStyleSheet(QStringLiteral("color: rgb(192, 64, 0)"));
    m_notes->hide();
    layout->addWidget(m_notes);
    resize(windowSizes::listWindowSize(windowSizes::deskSize(parent), {900, 620}, parent));
    loadStatementLayout();
}

// When formulas are given, the tooltips come from them while the cells show rows. After a
// computation a formula cell therefore shows the figure but keeps its formula as the tooltip, "公式:
// " followed by the formula text. Without formulas, the tooltips come from the cell text itself.
void StatementWindow::showReportRows(const QList<QStringList> &rows,
                                     const QList<QStringList> &formulas) {
    const QList<QStringList> &tips = formulas.isEmpty() ? rows : formulas;
    // Setting the row count to 0 first drops every old item before the new rows are filled in.
    m_report->setRowCount(0);
    m_report->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < m_format.columns.size(); ++c) {
            const QString text = rows[r].value(c);
            auto *item = new QTableWidgetItem(text);
            // Figures stand right, also those of the year columns that are computed or typed,
            // with or without decimals; the line numbers stay where they are.
            const bool lineNumber = m_format.headers.value(c) == QStringLiteral("行次");
            // Any cell whose trimmed text Money::parse accepts stands right, except in 行次 columns;
            // cells in formula columns stand right even while they still hold a formula.
            if (!lineNumber && !text.trimmed().isEmpty() && Money::parse(text))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (m_format.formulaColumns.contains(c)) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // A long formula does not fit its column; the tooltip shows it whole, also
                // once the figure has taken its place.
                const QString formula = tips.value(r).value(c).trimmed();
                if (!formula.isEmpty())
                    item->setToolTip(QStringLiteral("公式: ") + formula);
            }
            m_report->setItem(r, c + 1, item);
        }
    }
    // Captions show whole: their columns grow to the longest, never below the form's width.
    for (int c = 0; c < m_format.widths.size(); ++c) {
        if (m_format.widths[c] <= 0 || m_format.headers.value(c) == QStringLiteral("行次"))
            continue;
        m_report->resizeColumnToContents(c + 1);
        if (m_report->columnWidth(c + 1) < m_format.widths[c])
            m_report->setColumnWidth(c + 1, m_format.widths[c]);
    }
}

// Reads grid columns 1 onward back into layout order and skips hidden column 0. A cell without an
// item reads as an empty string.
QList<QStringList> StatementWindow::reportRows() const {
    QList<QStringList> rows;
    for (int r = 0; r < m_report->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_format.columns.size(); ++c) {
            const QTableWidgetItem *item = m_report->item(r, c + 1);
            row << (item ? item->text() : QString());
        }
        rows << row;
    }
    return rows;
}

void StatementWindow::showWorkingRows(const std::vector<StatementEngine::WorkingRow> &rows) {
    m_working->setRowCount(0);
    m_working->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto &row = rows[r];
        m_working->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_working->setItem(r, 1, new QTableWidgetItem(row.code));
        m_working->setItem(r, 2, new QTableWidgetItem(row.name));
        for (int v = 0; v < int(row.values.size()); ++v) {
            auto *item = new QTableWidgetItem(
                row.values[v] ? formatting::groupedAmount(*row.values[v]) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_working->setItem(r, 3 + v, item);
        }
    }
    m_working->resizeColumnToContents(2); // names show whole
}

void StatementWindow::loadStatementLayout() {
    QList<QStringList> rows;
    // If guard reports a failed load, rows stays empty and the report grid is cleared.
    m_messages.guard([&] { rows = StatementLayoutStore(m_db).load(m_format.kind); });
    showReportRows(rows);
    m_working->setRowCount(0);
    // Clearing the result makes computedForForm compute again before any form is printed or
    // exported.
    m_computed.reset();
}

void StatementWindow::computeStatement() {
    compute(true);
}

void StatementWindow::showPeriod(int period) {
    m_period->setCurrentText(QString::number(period));
    compute(false);
}

void StatementWindow::compute(bool announce) {
    loadStatementLayout();     // unsaved edits give way to the stored formulas
    m_save->setEnabled(false); // computed figures must never be saved over the formulas
    StatementEngine::Result result;
    const int period = m_period->currentText().toInt();
    // The layout handed to the engine is the stored one, read back from the grid that
    // loadStatementLayout has just refilled.
    const QList<QStringList> layout = reportRows();
    // On failure the window shows the stored layout with no result, since loadStatementLayout has
    // already reset m_computed, so computedForForm sees the failure.
    if (!m_messages.guard([&] {
            result = StatementEngine(m_db, m_session).compute(m_format.kind, period, layout);
        }))
        return;
    showWorkingRows(result.working);
    // Passing the layout as formulas keeps each formula as the tooltip over its computed figure.
    showReportRows(result.rows, layout);
    m_computed = result;
    m_computedPeriod = period;
    // The checks between the statements and the books join the notes when one fails.
    QStringList notes = result.notes;
    // The notes from the books checks are added under their own guard, so if the checks fail the
    // computed figures still show.
    m_messages.guard([&] {
        notes << StatementChecks::failureNotes(StatementChecks(m_db, m_session).run(period));
    });
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());
    // Only the 计算 button announces the result message; showPeriod computes without a message box.
    if (announce)
        m_messages.info(result.message, QStringLiteral("系统消息"));
}

void StatementWindow::saveStatementLayout() {
    // Stops a save made, for example with Ctrl+S, after a computation has put figures where the
    // formulas were.
    if (!m_save->isEnabled())
        return;
    const QList<QStringList> rows = reportRows();
    if (!m_messages.guard(
            [&] { StatementLayoutStore(m_db).save(m_format.kind, rows, m_session.user); }))
        return;
    m_messages.info(QStringLiteral("原信息删除成功,请重新查询"), QStringLiteral("系统消息"));
    m_messages.info(QStringLiteral("报表保存成功"), QStringLiteral("系统消息"));
}

// Exports the grid as it stands, formulas or computed figures, with the format's headers as the
// first row and without hidden column 0.
void StatementWindow::exportStatement() {
    Sheet sheet;
    sheet.title = m_format.table;
    sheet.addRow(m_format.headers);
    for (const QStringList &row : reportRows())
        sheet.addRow(row);
    sheet.setNumberColumns(numberTitles());
    SheetExchange(m_messages, m_dialogs).exportSheet(sheet);
}

void StatementWindow::importStatement() {
    ReadProgressDialog progress(this, QStringLiteral("正在读取工作表…"));
    const auto imported = SheetExchange(m_messages, m_dialogs)
                              .importGrid(int(m_format.columns.size()), GridImport::Mode::RowNumber,
                                          progress.callback());
    if (!imported)
        return;
    QList<QStringList> rows;
    // The first cell of each imported row is dropped from the layout and then put back into hidden
    // column 0 below.
    for (const QStringList &row : imported->rows)
        rows << row.mid(1);
    showReportRows(rows);
    // Imported cells no longer match any computed result, so a form must be computed again.
    m_computed.reset();
    for (int r = 0; r < imported->rows.size(); ++r)
        m_report->setItem(r, 0, new QTableWidgetItem(imported->rows[r].value(0)));
}

// Computes again when there is no result or the period box has moved since the last computation;
// for example, a result for period 3 with the box now on 4 is recomputed. The second check catches
// a computation that failed.
std::optional<StatementEngine::Result> StatementWindow::computedForForm() {
    const int period = m_period->currentText().toInt();
    if (!m_computed || m_computedPeriod != period)
        compute(false);
    if (!m_computed || m_computedPeriod != period)
        return std::nullopt; // the computation failed and said why
    return m_computed;
}

void StatementWindow::printStatementForm() {
    const auto computed = computedForForm();
    if (!computed)
        return;
    QPrinter printer(QPrinter::HighResolution);
    PrintPreviewDialog dialog(
        &printer, StatementForm::of(m_format.kind, *computed, m_computedPeriod, m_session),
        m_messages, this);
    dialog.exec();
}

void StatementWindow::exportStatementForm() {
    const auto computed = computedForForm();
    if (!computed)
        return;
    QString path =
        m_dialogs.saveFileName(QStringLiteral("导出报表"), m_format.table + QStringLiteral(".xlsx"),
                               QStringLiteral("Excel 工作簿 (*.xlsx);;PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name ending in .pdf is written as PDF. Any other name gets .xlsx appended unless it
    // already ends in .xlsx, so "利润表" becomes "利润表.xlsx" and "a.csv" becomes "a.csv.xlsx".
    const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!pdf && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    const ReportDocument document =
        StatementForm::of(m_format.kind, *computed, m_computedPeriod, m_session);
    // Both writers return an empty string on success and otherwise the text of the problem to
    // show.
    const QString problem = pdf ? writeReportPdf(document, path) : writeReportXlsx(document, path);
    if (!problem.isEmpty()) {
        m_messages.warning(problem, QStringLiteral("系统消息"));
        return;
    }
    m_messages.info(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("系统消息"));
}

#include "moc_StatementWindow.cpp"
