// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintTable.h"

#include "data/Formatting.h"
#include "voucher/Voucher.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLineFontSize = 35;
constexpr int kTitleFontSize = 50;

// Stored lengths are used whole; a value out of range (an old or hand-edited row) is held to
// what the settings window accepts.
int length(double value) {
    // NaN and infinities become 0. Other values are held to 0 through kMaxLength and then
    // truncated, so -5 gives 0 and 12.7 gives 12.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(value, 0.0, PrintLayout::kMaxLength));
}

PrintCell cell(const QString &text, CellAlignment alignment = CellAlignment::Default,
               int fontSize = 0, int span = 1) {
    PrintCell c;
    c.text = text;
    c.alignment = alignment;
    c.fontSize = fontSize;
    c.span = span;
    return c;
}

// The cell spans all PrintTable::kColumns columns.
PrintCell merged(const QString &text, CellAlignment alignment) {
    return cell(text, alignment, 0, PrintTable::kColumns);
}

// An absent or zero amount gives an empty cell, so a line usually shows only its debit or only its
// credit.
QString amountText(const std::optional<Money> &value) {
    return !value || value->isZero() ? QString() : formatting::formatAmount(*value);
}

} // namespace

// Each stored row height passes through length(), and the company name is moved in.
VoucherPrintTable::VoucherPrintTable(const PrintLayout &layout, QString companyName)
    : m_totalRowHeight(length(layout.totalRowHeight)),
      m_titleRowHeight(length(layout.titleRowHeight)),
      m_companyRowHeight(length(layout.companyRowHeight)),
      m_dateRowHeight(length(layout.dateRowHeight)),
      m_headerRowHeight(length(layout.headerRowHeight)),
      m_signatureRowHeight(length(layout.signatureRowHeight)),
      // A page needs at least one line; 0 would divide by zero.
      m_rowsPerPage(std::clamp(layout.rowsPerPage, 1, PrintLayout::kMaxRowsPerPage)),
      m_company(std::move(companyName)) {}

// No zero padding: 5 March 2012 gives 2012年3月5日.
QString VoucherPrintTable::dateText(const QDate &date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

void VoucherPrintTable::append(const Voucher &voucher) {
    const int n = int(voucher.lines.size());
    if (n == 0)
        return;
    // pages is n / R rounded up: 7 lines at 5 per page give 2.
    const int R = m_rowsPerPage;
    const int pages = (n + R - 1) / R;
    // Both totals cover every line before any row is written, and an absent side counts as zero.
    // The sums can therefore stand on the last page while earlier pages are still being appended.
    Money debitTotal;
    Money creditTotal;
    for (const VoucherLine &line : voucher.lines) {
        debitTotal += line.debit.value_or(Money());
        creditTotal += line.credit.value_or(Money());
    }

    for (int i = 1; i <= n; ++i) {
        if ((i - 1) % R == 0)
            appendBlockHeader(voucher, (i - 1) / R + 1, pages);
        const VoucherLine &line = voucher.lines[i - 1];
        PrintRow row;
        row.height = m_totalRowHeight;
        row.rules = RowRules::Ruled;
        row.cells = {cell(line.summary, CellAlignment::Left, kLineFontSize),
                     cell(line.accountDisplay, CellAlignment::Left, kLineFontSize),
                     cell(amountText(line.debit), CellAlignment::Right, kLineFontSize),
                     cell(amountText(line.credit), CellAlignment::Right, kLineFontSize)};
        m_table.rows.push_back(std::move(row));
        // Closes every full block with a total and a signature row. i == n holds here only when n
        // is a multiple of R, and only then does this total carry the sums.
        if (i % R == 0) {
            appendTotal(i == n, debitTotal, creditTotal);
            appendSignature(voucher);
        }
    }
    // A partial last block is padded to R lines with empty ruled rows before its total and
    // signature. With n = 7 and R = 5, that means 3 filler rows.
    if (n % R != 0) {
        for (int filler = 0; filler < R - n % R; ++filler) {
            PrintRow row;
            row.height = m_totalRowHeight;
            row.rules = RowRules::Ruled;
            row.cells = {cell({}), cell({}), cell({}), cell({})};
            m_table.rows.push_back(std::move(row));
        }
        appendTotal(true, debitTotal, creditTotal);
        appendSignature(voucher);
    }
}

// Each block header starts a sheet, so every block of a voucher is printed on a sheet of its own.
void VoucherPrintTable::appendBlockHeader(const Voucher &voucher, int page, int pages) {
    PrintRow title;
    title.height = m_titleRowHeight;
    title.startsSheet = true;
    PrintCell caption = merged(QStringLiteral("记账凭证"), CellAlignment::Centre);
    caption.fontName = QStringLiteral("黑体");
    caption.fontSize = kTitleFontSize;
    title.cells = {caption};
    m_table.rows.push_back(std::move(title));

    PrintRow company;
    company.height = m_companyRowHeight;
    company.cells = {merged(m_company, CellAlignment::Centre)};
    m_table.rows.push_back(std::move(company));

    PrintRow date;
    date.height = m_dateRowHeight;
    date.cells = {merged(dateText(voucher.date), CellAlignment::Centre)};
    m_table.rows.push_back(std::move(date));

    // The number row sets no height, so it keeps the PrintRow default.
    PrintRow number;
    number.cells = {
        merged(QStringLiteral("凭证号:%1     %2/%3").arg(voucher.number).arg(page).arg(pages),
               CellAlignment::Right)};
    m_table.rows.push_back(std::move(number));

    PrintRow headers;
    headers.height = m_headerRowHeight;
    headers.rules = RowRules::Ruled;
    for (const char *text : {"摘要", "科目", "借方", "贷方"})
        headers.cells.push_back(
            cell(QString::fromUtf8(text), CellAlignment::Centre, kLineFontSize));
    m_table.rows.push_back(std::move(headers));
}

// "合计" spans two columns, so three cells cover the four columns. On earlier pages its font size
// and alignments stay at 0 and Default.
void VoucherPrintTable::appendTotal(bool last, Money debit, Money credit) {
    // Earlier pages of a voucher carry an empty total; the sums stand on its last page.
    PrintRow row;
    row.height = m_totalRowHeight;
    row.rules = RowRules::Ruled;
    const CellAlignment left = last ? CellAlignment::Left : CellAlignment::Default;
    const CellAlignment right = last ? CellAlignment::Right : CellAlignment::Default;
    const int size = last ? kLineFontSize : 0;
    row.cells = {cell(QStringLiteral("合计"), left, size, 2),
                 cell(last ? formatting::formatAmount(debit) : QString(), right, size),
                 cell(last ? formatting::formatAmount(credit) : QString(), right, size)};
    m_table.rows.push_back(std::move(row));
}

// The row is ruled only on top.
void VoucherPrintTable::appendSignature(const Voucher &voucher) {
    PrintRow row;
    row.height = m_signatureRowHeight;
    row.rules = RowRules::TopRule;
    row.cells = {cell(QStringLiteral("附件:") + QString::number(voucher.attachments)),
                 cell(QStringLiteral("审核:") + voucher.auditorName),
                 cell(QStringLiteral("记账:") + voucher.posterName),
                 cell(QStringLiteral("制单:") + voucher.makerName)};
    m_table.rows.push_back(std::move(row));
}
