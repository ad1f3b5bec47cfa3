// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/PartnerItemsWindow.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "exchange/ReportDocumentXlsx.h"
#include "ledgers/CodeNames.h"
#include "ledgers/OpenVoucherWindow.h"
#include "ledgers/ReportGridWidget.h"
#include "ledgers/ReportTableModel.h"
#include "partners/PartnerStatement.h"
#include "printing/ReportDocumentPdf.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <set>

namespace {

// Column titles of the grid, by position: the switch in refresh() fills cases 0 to 7 in this
// order, and the column indexes given to setColumns() in the constructor count on it, so a title
// moved here must move in both places.
QStringList itemTitles() {
    return {QStringLiteral("科目编码"), QStringLiteral("行"),      QStringLiteral("日期"),
            QStringLiteral("摘要"),     QStringLiteral("类别"),    QStringLiteral("原金额"),
            QStringLiteral("未清金额"), QStringLiteral("账龄(天)")};
}

} // namespace

PartnerItemsWindow::PartnerItemsWindow(Session &session, Database &db, Messages &messages,
                                       FileDialogs &dialogs, const PartnerScope &scope,
                                       const QString &partner, const QDate &asOf, QWidget *parent)
    : ReportWindow(session, db, messages, dialogs, QStringLiteral("往来单位明细"), itemTitles(), 0,
                   parent),
      m_scope(scope), m_partner(partner), m_asOf(asOf) {
    // Everything the window shows comes from refresh() at the end, so each widget it fills (the
    // date box and both combo boxes) must exist before that call.
    openAtSize({860, 480});
    QString name;
    // The name is read under guard: if the lookup fails, the name stays empty and the title still
    // shows the partner's code.
    m_messages.guard([&] { name = CodeNames(m_db).project(partner); });
    setWindowTitle(QStringLiteral("往来单位明细 - %1 %2 (%3, 截至 %4)")
                       .arg(partner, name, scope.text(), formatting::formatDate(asOf)));
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    // The statement's start defaults to the first day of the as-of month; writeStatement() refuses
    // a start later than the as-of date.
    m_from = dateBox(QStringLiteral("对账起始日期"), QDate(asOf.year(), asOf.month(), 1));
    m_settling = new QComboBox(this);
    m_settling->setObjectName(QStringLiteral("收付款行"));
    m_settling->setMinimumContentsLength(28);
    m_records = new QComboBox(this);
    m_records->setObjectName(QStringLiteral("核销记录"));
    m_records->setMinimumContentsLength(24);
    addTool(QStringLiteral("对账单"), QStringLiteral("往来对账单 (PDF 或工作簿)"),
            &PartnerItemsWindow::writeStatement);
    addExportTool();
    auto *settleButton = new QPushButton(QStringLiteral("核销"), this);
    settleButton->setObjectName(QStringLiteral("核销按钮"));
    settleButton->setToolTip(QStringLiteral("把选中的收付款行核销到表格中选中的单据"));
    // Enter opens the chosen line's voucher; a settlement is never made by Enter alone.
    settleButton->setAutoDefault(false);
    connect(settleButton, &QPushButton::clicked, this, &PartnerItemsWindow::settleSelected);
    auto *undoButton = new QPushButton(QStringLiteral("取消核销"), this);
    undoButton->setObjectName(QStringLiteral("取消核销按钮"));
    undoButton->setAutoDefault(false);
    connect(undoButton, &QPushButton::clicked, this, &PartnerItemsWindow::undoSettlement);

    auto *settleRow = new QHBoxLayout;
    settleRow->addWidget(label(QStringLiteral("收付款行")));
    settleRow->addWidget(m_settling, 1);
    settleRow->addWidget(settleButton);
    settleRow->addWidget(label(QStringLiteral("核销记录")));
    settleRow->addWidget(m_records, 1);
    settleRow->addWidget(undoButton);
    setColumns({{0, 70}, {1, 70}, {3, 200}}, {2}, {5, 6}, {7});
    // Extended selection lets the operator pick several items at once; settleSelected() sets the
    // one chosen payment line against all of them.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layOut({label(QStringLiteral("对账单起始日期")), m_from, toolBar()}, {settleRow});
    // The row passed by lineChosen indexes m_lines, the same vector the model reads, so
    // openVoucher() can look it up directly.
    connect(grid(), &ReportGridWidget::lineChosen, this, &PartnerItemsWindow::openVoucher);
    refresh();
}

// Everything is read inside one guard before anything on screen changes; if a read fails, the grid
// and combo boxes keep their previous contents. keepSettled is true so that partners with nothing
// open still yield their payment lines for the settling list.
void PartnerItemsWindow::refresh() {
    std::vector<PartnerItems> partners;
    std::vector<Settlements::Record> records;
    std::vector<std::pair<QString, PartnerLine>> settling;
    const bool read = m_messages.guard([&] {
        OpenItems openItems(m_db, m_session);
        partners = openItems.asOf(m_scope, m_asOf, m_partner, true);
        records = Settlements(m_db, m_session).records(m_scope, m_partner);
        for (const PartnerItems &items : partners) {
            // linesOf() returns lines up to the end of the year, so lines after m_asOf are dropped
            // here. Only lines that settle something on the account's side become choices, for
            // example a credit on a debit-side account.
            for (const PartnerLine &line : openItems.linesOf(items.account, m_partner)) {
                if (line.date <= m_asOf && OpenItems::settled(items.side, line) > Money())
                    settling.emplace_back(items.account, line);
            }
        }
    });
    if (!read)
        return;
    m_lines.clear();
    // Items of every account come first, then every advance. m_itemCount marks the boundary that
    // column 4, settleSelected() and the row kind all rely on.
    for (const PartnerItems &items : partners)
        m_lines.insert(m_lines.end(), items.items.begin(), items.items.end());
    m_itemCount = m_lines.size();
    for (const PartnerItems &items : partners)
        m_lines.insert(m_lines.end(), items.advances.begin(), items.advances.end());
    // The lambda reads m_lines by row at display time, so m_lines must be complete before the row
    // count is set and must not change without setting rows again.
    model()->setRows(int(m_lines.size()), [this](int row, int column) {
        const OpenItem &item = m_lines[size_t(row)];
        switch (column) {
        case 0:
            return item.account;
        case 1:
            return item.ref.text();
        case 2:
            return formatting::formatDate(item.date);
        case 3:
            return item.summary;
        case 4:
            // Rows from m_itemCount onward are advances.
            return size_t(row) < m_itemCount ? QStringLiteral("单据") : QStringLiteral("预收预付");
        case 5:
            return formatting::groupedAmount(item.amount);
        case 6:
            return formatting::groupedAmount(item.open);
        case 7:
            return QString::number(item.age);
        default:
            return QString();
        }
    });
    // m_choices stays index-aligned with the combo entries, so settleSelected() can use
    // currentIndex() on it directly. Both are cleared and refilled together.
    m_settling->clear();
    m_choices.clear();
    for (const auto &[account, line] : settling) {
        // A partner line carries an amount on one side only, so whichever side is non-zero is
        // shown.
        const Money amount = line.debit.isZero() ? line.credit : line.debit;
        m_settling->addItem(QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(account, line.ref.text(), formatting::formatDate(line.date),
                                     formatting::groupedAmount(amount), line.summary));
        m_choices.push_back({account, line.ref});
    }
    m_records->clear();
    // Each entry keeps its settlement number as item data; undoSettlement() reads it back from
    // there rather than parsing the text.
    for (const Settlements::Record &record : records)
        m_records->addItem(QStringLiteral("%1: %2 → %3 %4")
                               .arg(record.number)
                               .arg(record.settling.text(), record.item.text(),
                                    formatting::groupedAmount(record.amount)),
                           record.number);
}

void PartnerItemsWindow::openVoucher(int row) {
    // Opening items have no voucher to open, and rows outside m_lines are ignored.
    if (row < 0 || size_t(row) >= m_lines.size() || m_lines[size_t(row)].ref.isOpening())
        return;
    const OpenItem &item = m_lines[size_t(row)];
    openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, item.date, item.ref.number);
    // The voucher window may change or replace lines, so everything is read again afterwards.
    refresh();
}

// The date check runs before the file dialog, so an impossible range never asks for a path.
void PartnerItemsWindow::writeStatement() {
    if (m_from->date() > m_asOf) {
        m_messages.info(QStringLiteral("对账单起始日期不能晚于截止日期"));
        return;
    }
    QString path = m_dialogs.saveFileName(QStringLiteral("往来对账单"),
                                          QStringLiteral("往来对账单-%1.pdf").arg(m_partner),
                                          QStringLiteral("PDF文件 (*.pdf);;Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .pdf, so the suffix test below picks PDF for it; only an
    // "xlsx" suffix, in any case, writes a workbook, and any other suffix writes PDF.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    PartnerStatement statement;
    // The statement is computed under guard; if it fails, no file is written.
    if (!m_messages.guard([&] {
            statement = PartnerStatements(m_db, m_session)
                            .compute(m_scope, m_partner, m_from->date(), m_asOf);
        }))
        return;
    const ReportDocument document = statement.document(m_session.accountSet.companyName);
    const QString problem = QFileInfo(path).suffix().toLower() == QStringLiteral("xlsx")
                                ? writeReportXlsx(document, path)
                                : writeReportPdf(document, path);
    // An empty string from the writer means success; any other text is shown as the warning.
    if (!problem.isEmpty()) {
        m_messages.warning(problem, QStringLiteral("系统消息"));
        return;
    }
    m_messages.info(QStringLiteral("往来对账单已保存到 %1").arg(path));
}

void PartnerItemsWindow::settleSelected() {
    const int choice = m_settling->currentIndex();
    if (choice < 0 || size_t(choice) >= m_choices.size()) {
        m_messages.info(QStringLiteral("没有可核销的收付款行"));
        return;
    }
    std::set<int> rows;
    // The selection lists each selected cell, so one row can appear many times; the set keeps each
    // row once, in ascending order.
    for (const QModelIndex &index : grid()->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // Fields in order: the settling line's account, the partner, the settling line's reference,
    // and the allocations filled below. Each allocation is given no amount, leaving its size to
    // Settlements::settle().
    Settlements::Request request{
        m_choices[size_t(choice)].account, m_partner, m_choices[size_t(choice)].ref, {}};
    for (const int row : rows) {
        // Advance rows in the selection are skipped rather than rejected.
        if (size_t(row) >= m_itemCount)
            continue; // advances are no items
        const OpenItem &item = m_lines[size_t(row)];
        // A single item on a different account stops the whole request before anything is settled.
        if (item.account != request.account) {
            m_messages.info(
                QStringLiteral("单据 %1 在科目 %2 上, 收付款行在 %3 上: 只能在同一科目内核销")
                    .arg(item.ref.text(), item.account, request.account));
            return;
        }
        request.allocations.push_back({item.ref, std::nullopt});
    }
    Settlements::Outcome outcome;
    if (!m_messages.guard([&] { outcome = Settlements(m_db, m_session).settle(request); }))
        return;
    m_messages.info(outcome.message());
    refresh();
}

void PartnerItemsWindow::undoSettlement() {
    if (m_records->currentIndex() < 0) {
        m_messages.info(QStringLiteral("没有核销记录"));
        return;
    }
    // The record number comes from the item data stored in refresh(), not from the displayed text.
    const int number = m_records->currentData().toInt();
    if (!m_messages.question(QStringLiteral("确定要取消核销 %1?").arg(number)))
        return;
    Settlements::Result result = Settlements::Result::NotFound;
    if (!m_messages.guard([&] { result = Settlements(m_db, m_session).undo(number); }))
        return;
    m_messages.info(Settlements::message(result));
    refresh();
}

#include "moc_PartnerItemsWindow.cpp"
