// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankReconciliationWindow.h"

#include "app/Session.h"
#include "bank/StatementImportDialog.h"
#include "data/DatabaseError.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "exchange/CsvReader.h"
#include "exchange/ReportDocumentXlsx.h"
#include "ledgers/OpenVoucherWindow.h"
#include "printing/ReportDocumentPdf.h"
#include "ui/ChoiceDelegate.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "voucher/VoucherWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Background of every cell in a row whose line has a match number.
const QColor kMatched(0xe2, 0xf0, 0xd9);

// Read-only grid that selects whole rows, several at once. Rows are a little taller than the font,
// and the last column stretches.
QTableWidget *makeGrid(const QString &name, const QStringList &titles, QWidget *parent) {
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QString amountText(Money value) {
    return formatting::nonZeroGroupedAmount(value);
}

// Column 0 carries the line's key under Qt::UserRole; `selectedKeys` and `openVoucherOf` read it
// back from there. The `amounts` columns are right-aligned.
void setRow(QTableWidget *grid, int row, const QStringList &cells, const QList<int> &amounts,
            bool matched, const QString &key) {
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        if (amounts.contains(column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (matched)
            item->setBackground(kMatched);
        if (column == 0)
            item->setData(Qt::UserRole, key);
        grid->setItem(row, column, item);
    }
}

} // namespace

BankReconciliationWindow::BankReconciliationWindow(Session &session, Database &db,
                                                   Messages &messages, FileDialogs &dialogs,
                                                   QWidget *parent)
    : QDialog(parent), m_session(session), m_db(db), m_messages(messages), m_dialogs(dialogs) {
    setWindowTitle(QStringLiteral("银行对账"));
    setObjectName(QStringLiteral("银行对账"));
    resize(1200, 720);
    auto *layout = new QVBoxLayout(this);

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("银行科目"), this));
    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("银行科目"));
    m_account->setMinimumWidth(220);
    conditions->addWidget(m_account);
    conditions->addWidget(new QLabel(QStringLiteral("截止日期"), this));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("截止日期"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // Dates are limited to the account set's year. The default is the last day of the current
    // period's month, with the period clamped to 1–12: period 3 gives the 1st of March, one month
    // on, one day back, which is March 31.
    const int year = m_session.accountSet.startYear;
    m_date->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    const QDate monthStart(year, std::clamp(m_session.currentPeriod, 1, 12), 1);
    m_date->setDate(monthStart.addMonths(1).addDays(-1));
    conditions->addWidget(m_date);
    conditions->addWidget(new QLabel(QStringLiteral("日期相差不超过"), this));
    m_tolerance = new QSpinBox(this);
    m_tolerance->setObjectName(QStringLiteral("日期相差"));
    // The tolerance in days passed to automatic matching.
    m_tolerance->setRange(0, 31);
    m_tolerance->setValue(3);
    conditions->addWidget(m_tolerance);
    conditions->addWidget(new QLabel(QStringLiteral("天"), this));
    m_unmatchedOnly = new QCheckBox(QStringLiteral("只显示未达项"), this);
    m_unmatchedOnly->setObjectName(QStringLiteral("只显示未达项"));
    conditions->addWidget(m_unmatchedOnly);
    conditions->addStretch();
    layout->addLayout(conditions);

    auto *buttons = new QHBoxLayout;
    // Each button's object name is its caption. Auto-default is turned off, so no button becomes
    // the dialog's default.
    const auto button = [&](const QString &caption, void (BankReconciliationWindow::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(caption);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("导入对账单"), &BankReconciliationWindow::importStatement);
    button(QStringLiteral("期初"), &BankReconciliationWindow::editOpening);
    button(QStringLiteral("自动对账"), &BankReconciliationWindow::matchAutomatically);
    button(QStringLiteral("对账"), &BankReconciliationWindow::matchSelected);
    button(QStringLiteral("取消对账"), &BankReconciliationWindow::undoSelected);
    button(QStringLiteral("生成凭证"), &BankReconciliationWindow::voucherForSelected);
    button(QStringLiteral("余额调节表"), &BankReconciliationWindow::exportStatement);
    buttons->addStretch();
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("关闭"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *bankSide = new QWidget(splitter);
    auto *bankLayout = new QVBoxLayout(bankSide);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    bankLayout->addWidget(new QLabel(QStringLiteral("银行对账单"), bankSide));
    m_bankGrid = makeGrid(QStringLiteral("对账单"),
                          {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("摘要"),
                           QStringLiteral("结算号"), QStringLiteral("收入"), QStringLiteral("支出"),
                           QStringLiteral("余额"), QStringLiteral("对账号")},
                          bankSide);
    bankLayout->addWidget(m_bankGrid);
    auto *bookSide = new QWidget(splitter);
    auto *bookLayout = new QVBoxLayout(bookSide);
    bookLayout->setContentsMargins(0, 0, 0, 0);
    bookLayout->addWidget(
        new QLabel(QStringLiteral("企业银行存款日记账 (双击打开凭证)"), bookSide));
    m_bookGrid = makeGrid(QStringLiteral("日记账"),
                          {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("凭证"),
                           QStringLiteral("摘要"), QStringLiteral("借方"), QStringLiteral("贷方"),
                           QStringLiteral("对账号")},
                          bookSide);
    bookLayout->addWidget(m_bookGrid);
    splitter->addWidget(bankSide);
    splitter->addWidget(bookSide);
    layout->addWidget(splitter, 1);

    m_selection = new QLabel(this);
    m_selection->setObjectName(QStringLiteral("已选合计"));
    layout->addWidget(m_selection);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("调节结果"));
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    // If listing the accounts fails, the combo stays empty, and `refresh` then shows that there is
    // no bank account.
    m_messages.guard([&] {
        for (const auto &[code, name] : bank::BankStore(m_db, m_session).bankAccounts())
            m_account->addItem(code + QLatin1Char(' ') + name, code);
    });
    // A level-1 1002 with sub-accounts: the first sub-account is the likelier bank account.
    if (m_account->count() > 1)
        m_account->setCurrentIndex(1);
    // Connected only after the combo is filled and an index chosen, so filling it triggers no
    // refresh; the first refresh is the explicit call at the end.
    connect(m_account, &QComboBox::currentIndexChanged, this, &BankReconciliationWindow::refresh);
    connect(m_date, &QDateEdit::dateChanged, this, &BankReconciliationWindow::refresh);
    // Toggling the filter only redraws the grids from the lines already read; nothing is read
    // again.
    connect(m_unmatchedOnly, &QCheckBox::toggled, this, &BankReconciliationWindow::fillGrids);
    connect(m_bankGrid, &QTableWidget::itemSelectionChanged, this,
            &BankReconciliationWindow::showSelection);
    connect(m_bookGrid, &QTableWidget::itemSelectionChanged, this,
            &BankReconciliationWindow::showSelection);
    // The column is ignored; `openVoucherOf` finds the line through the key in column 0.
    connect(m_bookGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openVoucherOf(row); });
    refresh();
}

QString BankReconciliationWindow::account() const {
    // Gives the code stored as the item's data, or an empty string when the combo has no items.
    return m_account->currentData().toString();
}

void BankReconciliationWindow::refresh() {
    // Reset before the guarded read, so a failed read leaves empty grids and, through the empty
    // code, an empty summary.
    m_lines = {};
    m_reconciliation = {};
    if (account().isEmpty()) {
        fillGrids();
        m_summary->setText(QStringLiteral("没有 1002 开头的银行存款科目"));
        return;
    }
    m_messages.guard([&] {
        bank::BankStore store(m_db, m_session);
        m_lines = store.lines(account());
        // Without settings the reconciliation stays empty, and only the grids are shown.
        if (const auto settings = store.settings(account()))
            m_reconciliation = bank::BankReconciliation::compute(
                *settings, m_lines, store.bookBalance(account(), m_date->date()), m_date->date());
    });
    fillGrids();
    showSummary();
}

void BankReconciliationWindow::fillGrids() {
    const bool unmatchedOnly = m_unmatchedOnly->isChecked();
    // "Unmatched" as of the date: lines outstanding in the statement, and the lines after it.
    QSet<QString> outstanding;
    for (const auto &items : m_reconciliation.items) {
        for (const bank::Line &line : items)
            outstanding.insert(line.key());
    }
    // With the filter on, the grids show unmatched lines, whatever their date, plus matched lines
    // whose match completes after the date.
    const auto shown = [&](const bank::Line &line) {
        return !unmatchedOnly || line.match == 0 || outstanding.contains(line.key());
    };
    // The grids are rebuilt from nothing, which drops the selection; `showSelection` at the end
    // brings the label up to date with that.
    m_bankGrid->setRowCount(0);
    m_bookGrid->setRowCount(0);
    for (const bank::Line &line : m_lines.bank) {
        if (!shown(line))
            continue;
        const int row = m_bankGrid->rowCount();
        m_bankGrid->insertRow(row);
        // The amount goes under 收入 or 支出 by its sign, with payments shown positive; the other
        // column gets a zero Money. Opening items carry the prefix [期初] in the summary.
        setRow(m_bankGrid, row,
               {line.key(), formatting::formatDate(line.date),
                line.source == bank::Source::Opening ? QStringLiteral("[期初] ") + line.summary
                                                     : line.summary,
                line.reference, amountText(line.isIn() ? line.amount : Money()),
                amountText(line.isIn() ? Money() : -line.amount),
                formatting::optionalGroupedAmount(line.balance),
                line.match == 0 ? QString() : QString::number(line.match)},
               {4, 5, 6}, line.match != 0, line.key());
    }
    for (const bank::Line &line : m_lines.book) {
        if (!shown(line))
            continue;
        const int row = m_bookGrid->rowCount();
        m_bookGrid->insertRow(row);
        setRow(m_bookGrid, row,
               {line.key(), formatting::formatDate(line.date),
                bank::BankReconciliation::whereText(line), line.summary,
                amountText(line.isIn() ? line.amount : Money()),
                amountText(line.isIn() ? Money() : -line.amount),
                line.match == 0 ? QString() : QString::number(line.match)},
               {4, 5}, line.match != 0, line.key());
    }
    m_bankGrid->resizeColumnsToContents();
    m_bookGrid->resizeColumnsToContents();
    showSelection();
}

void BankReconciliationWindow::showSummary() {
    const bank::Reconciliation &r = m_reconciliation;
    // An empty code means nothing was computed, because there was no account, no settings or a
    // failed read.
    if (r.code.isEmpty()) {
        m_summary->clear();
        return;
    }
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    // A rich-text table of both sides of the reconciliation. The verdict and notes are escaped
    // because they are plain text placed inside HTML.
    QString text =
        QStringLiteral("<table cellspacing='6'><tr><td>企业账面余额 <b>%1</b></td><td>+ 银收企未收 "
                       "%2</td><td>− 银付企未付 %3</td><td>= 调节后 <b>%4</b></td></tr>"
                       "<tr><td>银行对账单余额 <b>%5</b></td><td>+ 企收银未收 %6</td><td>− "
                       "企付银未付 %7</td><td>= 调节后 <b>%8</b></td></tr></table>")
            .arg(amount(r.bookBalance), amount(r.total(bank::ItemKind::BankReceived)),
                 amount(r.total(bank::ItemKind::BankPaid)), amount(r.adjustedBook()),
                 amount(r.bankBalance), amount(r.total(bank::ItemKind::BookReceived)),
                 amount(r.total(bank::ItemKind::BookPaid)), amount(r.adjustedBank()));
    text += QStringLiteral("<span style='color:%1'>%2</span>")
                .arg(r.agrees() ? QStringLiteral("#006000") : QStringLiteral("#c00000"),
                     r.verdict().toHtmlEscaped());
    for (const QString &note : r.notes)
        text +=
            QStringLiteral("<br><span style='color:#c00000'>%1</span>").arg(note.toHtmlEscaped());
    m_summary->setText(text);
}

QStringList BankReconciliationWindow::selectedKeys(QTableWidget *grid) const {
    QStringList keys;
    // `selectedRows(0)` gives one index for each fully selected row, and the key is read from the
    // UserRole data that `setRow` put there.
    for (const QModelIndex &index : grid->selectionModel()->selectedRows(0))
        keys << index.data(Qt::UserRole).toString();
    return keys;
}

// Sums the selected lines with their signs, income positive and payments negative, as the hint
// text says. Selecting +500 on the bank side and +300 and +200 in the books shows the two sides as
// equal.
void BankReconciliationWindow::showSelection() {
    Money bankSum;
    Money bookSum;
    const QStringList bankKeys = selectedKeys(m_bankGrid);
    const QStringList bookKeys = selectedKeys(m_bookGrid);
    for (const bank::Line &line : m_lines.bank)
        bankSum += bankKeys.contains(line.key()) ? line.amount : Money();
    for (const bank::Line &line : m_lines.book)
        bookSum += bookKeys.contains(line.key()) ? line.amount : Money();
    if (bankKeys.isEmpty() && bookKeys.isEmpty()) {
        m_selection->setText(
            QStringLiteral("选择两边金额合计相等的行后按“对账”; 收入为正, 支出为负"));
        return;
    }
    m_selection->setText(QStringLiteral("已选: 银行 %1 行, 合计 %2; 企业 %3 行, 合计 %4%5")
                             .arg(bankKeys.size())
                             .arg(formatting::groupedAmount(bankSum))
                             .arg(bookKeys.size())
                             .arg(formatting::groupedAmount(bookSum),
                                  bankSum == bookSum
                                      ? QStringLiteral(" (相等)")
                                      : QStringLiteral(" (相差 %1)")
                                            .arg(formatting::groupedAmount(bankSum - bookSum))));
}

void BankReconciliationWindow::importStatement() {
    if (account().isEmpty())
        return;
    const QString path =
        m_dialogs.openFileName(QStringLiteral("导入银行对账单"),
                               QStringLiteral("对账单 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    // Reads the file as a sheet; when it cannot, the reader's error is shown and nothing else
    // happens.
    const SheetReadResult read = CsvReader::readAny(path);
    if (!read.sheet) {
        m_messages.warning(read.error);
        return;
    }
    bank::ColumnMapping proposed = bank::StatementReader::propose(*read.sheet);
    m_messages.guard([&] {
        const auto settings = bank::BankStore(m_db, m_session).settings(account());
        // The remembered mapping is tried only when the account has one saved and the proposal
        // found a header row; otherwise the proposal stands as it is.
        if (!settings || settings->mapping.isEmpty() || proposed.headerRow < 0)
            return;
        bank::ColumnMapping remembered = proposed;
        // Starts from the proposal with every column unassigned, so only what the remembered
        // mapping names is set.
        remembered.columns.fill(-1);
        // The remembered mapping replaces the proposal only when applying it gives no complaints
        // and the result reports no problem.
        if (bank::StatementReader::apply(
                settings->mapping, bank::StatementReader::titles(*read.sheet, proposed), remembered)
                .isEmpty() &&
            remembered.problem().isEmpty())
            proposed = remembered;
    });
    // The dialog opens with the chosen mapping; cancelling it ends the import with nothing stored.
    StatementImportDialog dialog(*read.sheet, proposed, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bank::ColumnMapping mapping = dialog.mapping();
    const bank::ParsedStatement parsed = bank::StatementReader::read(*read.sheet, mapping);
    m_messages.guard([&] {
        const bank::ImportOutcome outcome =
            bank::BankStore(m_db, m_session)
                .importStatement(account(), parsed.lines,
                                 bank::StatementReader::mappingText(
                                     mapping, bank::StatementReader::titles(*read.sheet, mapping)));
        // Shows at most the first ten errors; the message states that none of the rows were saved.
        if (!outcome.ok()) {
            m_messages.warning(outcome.errors.mid(0, 10).join(QLatin1Char('\n')) +
                               QStringLiteral("\n导入失败, 没有保存任何行"));
            return;
        }
        QString text = QStringLiteral("导入对账单 %1 行, 已有而未重复导入 %2 行")
                           .arg(outcome.added)
                           .arg(outcome.skipped);
        // Breaks in the statement balance are listed, again at most ten, after the count of lines
        // added and lines skipped as already present.
        if (!outcome.breaks.isEmpty())
            text += QStringLiteral("\n\n余额不连续:\n") +
                    outcome.breaks.mid(0, 10).join(QLatin1Char('\n'));
        m_messages.info(text);
    });
    // Runs whenever the dialog was accepted, whether or not storing succeeded.
    refresh();
}

void BankReconciliationWindow::editOpening() {
    if (account().isEmpty())
        return;
    std::optional<bank::AccountSettings> settings;
    m_messages.guard([&] { settings = bank::BankStore(m_db, m_session).settings(account()); });
    if (!settings)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("银行对账期初"));
    dialog.setObjectName(QStringLiteral("银行对账期初"));
    dialog.resize(760, 420);
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new QFormLayout;
    // Prefilled with the current opening balance as fixed text.
    auto *balance = new QLineEdit(settings->openingBalance.fixedText(), &dialog);
    balance->setObjectName(QStringLiteral("银行期初余额"));
    form->addRow(QStringLiteral("启用时银行对账单余额"), balance);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("期初未达项 (类别: 银收企未收、银付企未付、"
                                                "企收银未收、企付银未付; 金额为正数)"),
                                 &dialog));
    auto *items = new QTableWidget(0, 5, &dialog);
    items->setObjectName(QStringLiteral("期初未达项"));
    items->setHorizontalHeaderLabels({QStringLiteral("类别"), QStringLiteral("日期"),
                                      QStringLiteral("摘要"), QStringLiteral("结算号"),
                                      QStringLiteral("金额")});
    QStringList kinds;
    // The four kind names are taken by casting 0 to 3 to ItemKind; they are the choices of the
    // category column.
    for (int k = 0; k < 4; ++k)
        kinds << bank::itemKindName(bank::ItemKind(k));
    items->setItemDelegateForColumn(0, new ChoiceDelegate(kinds, items));
    items->horizontalHeader()->setStretchLastSection(true);
    items->setColumnWidth(2, 200);
    const auto addRow = [items](const QStringList &cells) {
        const int row = items->rowCount();
        items->insertRow(row);
        for (int column = 0; column < 5; ++column)
            items->setItem(row, column, new QTableWidgetItem(cells.value(column)));
    };
    // Existing opening items from both sides fill the table. The kind is taken from the side and
    // the direction, and amounts are shown positive.
    for (const auto *side : {&m_lines.bank, &m_lines.book}) {
        for (const bank::Line &line : *side) {
            if (line.source != bank::Source::Opening)
                continue;
            const bool bankSide = side == &m_lines.bank;
            const bank::ItemKind kind =
                bankSide ? (line.isIn() ? bank::ItemKind::BankReceived : bank::ItemKind::BankPaid)
                         : (line.isIn() ? bank::ItemKind::BookReceived : bank::ItemKind::BookPaid);
            addRow({bank::itemKindName(kind), line.date.toString(Qt::ISODate), line.summary,
                    line.reference, (line.isIn() ? line.amount : -line.amount).fixedText()});
        }
    }
    layout->addWidget(items, 1);
    auto *rowButtons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("增加一行"), &dialog);
    auto *remove = new QPushButton(QStringLiteral("删除所选行"), &dialog);
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    // A new row defaults to 企付银未付, dated the day before the opening date, the same day `compute`
    // treats opening items as bearing.
    connect(add, &QPushButton::clicked, &dialog, [&] {
        addRow({QStringLiteral("企付银未付"),
                settings->openingDate.addDays(-1).toString(Qt::ISODate)});
    });
    connect(remove, &QPushButton::clicked, &dialog, [items] {
        if (items->currentRow() >= 0)
            items->removeRow(items->currentRow());
    });
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
        // Any invalid value stops the save with a warning and leaves the dialog open for
        // correction.
        const auto opening = bank::StatementReader::parseAmount(balance->text());
        if (!opening) {
            m_messages.warning(QStringLiteral("银行期初余额不是金额"));
            return;
        }
        std::vector<bank::OpeningItem> entered;
        for (int row = 0; row < items->rowCount(); ++row) {
            const auto cell = [&](int column) {
                return items->item(row, column) ? items->item(row, column)->text().trimmed()
                                                : QString();
            };
            const auto kind = bank::itemKindNamed(cell(0));
            const QDate date = bank::StatementReader::parseDate(cell(1));
            const auto amount = bank::StatementReader::parseAmount(cell(4));
            // Each row needs a known category, a valid date and an amount above zero; the first
            // row that fails is named by its 1-based number.
            if (!kind || !date.isValid() || !amount || amount->isZero() || amount->isNegative()) {
                m_messages.warning(QStringLiteral("第 %1 行: 类别、日期或金额不对").arg(row + 1));
                return;
            }
            entered.push_back({*kind, date, cell(2), cell(3), *amount});
        }
        // The dialog closes only when the guard returns true for the store call; otherwise it
        // stays open with the entries intact.
        if (m_messages.guard([&] {
                bank::BankStore(m_db, m_session).setOpening(account(), *opening, entered, true);
            }))
            dialog.accept();
    });
    layout->addWidget(box);
    dialog.exec();
    // Reloads after the dialog closes, whether the opening was saved or cancelled.
    refresh();
}

void BankReconciliationWindow::matchAutomatically() {
    if (account().isEmpty())
        return;
    int made = 0;
    // If the guard returns false, the grids are not reloaded and no count is reported.
    if (!m_messages.guard([&] {
            made = bank::BankStore(m_db, m_session).autoMatch(account(), m_tolerance->value());
        }))
        return;
    refresh();
    m_messages.info(QStringLiteral("自动对账 %1 组; 余下的请选择两边的行手工对账").arg(made));
}

void BankReconciliationWindow::matchSelected() {
    const QStringList bankKeys = selectedKeys(m_bankGrid);
    const QStringList bookKeys = selectedKeys(m_bookGrid);
    QString problem;
    if (!m_messages.guard([&] {
            // An empty problem text means the selection was matched; any other text is shown to
            // the user and nothing is reloaded.
            problem = bank::BankStore(m_db, m_session).matchManually(account(), bankKeys, bookKeys);
        }))
        return;
    if (!problem.isEmpty()) {
        m_messages.warning(problem);
        return;
    }
    refresh();
}

void BankReconciliationWindow::undoSelected() {
    // A set, so a match selected on both grids, or through several of its lines, is undone once.
    QSet<int> matches;
    for (const auto &[grid, side] :
         {std::pair{m_bankGrid, &m_lines.bank}, std::pair{m_bookGrid, &m_lines.book}}) {
        const QStringList keys = selectedKeys(grid);
        for (const bank::Line &line : *side) {
            if (line.match != 0 && keys.contains(line.key()))
                matches.insert(line.match);
        }
    }
    if (matches.isEmpty()) {
        m_messages.info(QStringLiteral("请先选择已对账的行"));
        return;
    }
    // The count in the question is the number of distinct matches, not of rows.
    if (!m_messages.question(QStringLiteral("取消所选行的对账 (%1 组)?").arg(matches.size())))
        return;
    m_messages.guard([&] {
        bank::BankStore store(m_db, m_session);
        for (int match : matches)
            store.undoMatch(account(), match);
    });
    refresh();
}

void BankReconciliationWindow::voucherForSelected() {
    const QStringList keys = selectedKeys(m_bankGrid);
    const bank::Line *chosen = nullptr;
    for (const bank::Line &line : m_lines.bank) {
        // Chosen only when exactly one row is selected and it is a statement line; opening and
        // voucher lines are never chosen.
        if (keys.size() == 1 && line.key() == keys[0] && line.source == bank::Source::Statement)
            chosen = &line;
    }
    // A line that is already matched is refused as well.
    if (!chosen || chosen->match != 0) {
        m_messages.info(QStringLiteral("请选择一行未对账的对账单行 (如手续费、利息)"));
        return;
    }
    VoucherWindow window(m_session, m_db, m_messages, m_dialogs, this);
    VoucherLine bankLine;
    bankLine.summary = chosen->summary;
    bankLine.accountCode = account();
    VoucherLine other;
    other.summary = chosen->summary;
    // Bank charges and interest go to 财务费用 in the small-enterprise chart.
    m_messages.guard(
        [&] { other.accountCode = bank::BankStore(m_db, m_session).chargesAccount(); });
    // The amount is positive either way. For a charge of −15 on the statement, the bank account is
    // credited 15 and the charges account debited 15.
    const Money amount = chosen->isIn() ? chosen->amount : -chosen->amount;
    if (chosen->isIn()) {
        bankLine.debit = amount;
        other.credit = amount;
    } else {
        bankLine.credit = amount;
        other.debit = amount;
    }
    window.prefillLines({bankLine, other});
    // The statement line's date where the voucher window allows it (an open month).
    if (auto *date = window.findChild<QDateEdit *>(QStringLiteral("日期框1"))) {
        if (chosen->date >= date->minimumDate() && chosen->date <= date->maximumDate())
            date->setDate(chosen->date);
    }
    window.exec();
    // Reloads after the voucher window closes, since a saved voucher can add a line to the books.
    refresh();
}

void BankReconciliationWindow::openVoucherOf(int row) {
    const QTableWidgetItem *item = m_bookGrid->item(row, 0);
    if (!item)
        return;
    const QString key = item->data(Qt::UserRole).toString();
    for (const bank::Line &line : m_lines.book) {
        // Only voucher lines open anything; an opening item on the book side does nothing when
        // double-clicked.
        if (line.key() == key && line.source == bank::Source::Voucher) {
            openVoucherWindow(m_session, m_db, m_messages, m_dialogs, this, line.date,
                              line.voucher);
            // Reloads after the voucher window returns, since the voucher may have been changed.
            refresh();
            return;
        }
    }
}

void BankReconciliationWindow::exportStatement() {
    // Needs a computed reconciliation, which exists only for an account with settings.
    if (m_reconciliation.code.isEmpty())
        return;
    QString path =
        m_dialogs.saveFileName(QStringLiteral("导出余额调节表"),
                               QStringLiteral("银行存款余额调节表%1.xlsx")
                                   .arg(m_date->date().toString(QStringLiteral("yyyyMMdd"))),
                               QStringLiteral("Excel 工作簿 (*.xlsx);;PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name ending in .pdf writes a PDF. Any other name writes xlsx and gets .xlsx added unless
    // it already ends so: 调节表 becomes 调节表.xlsx.
    const bool pdf = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!pdf && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString logHead;
    // If reading the head fails, it stays empty and the export goes ahead without it.
    m_messages.guard([&] { logHead = OperationLog::printedHead(m_db); });
    const ReportDocument document = bank::BankReconciliation::document(
        m_reconciliation, m_session.accountSet.companyName, logHead);
    // Each writer returns an empty string on success and a message otherwise.
    const QString problem = pdf ? writeReportPdf(document, path) : writeReportXlsx(document, path);
    if (!problem.isEmpty()) {
        m_messages.warning(problem);
        return;
    }
    m_messages.info(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
}
