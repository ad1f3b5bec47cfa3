// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ReportDocumentXlsx.h"

#include "exchange/XlsxFile.h"
#include "exchange/XlsxWriter.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {

// This is the paper-size index handed to worksheet_set_paper.
constexpr uint8_t kPaperA4 = 9;
// A column's width is its share × 16 × the column count. A column with an even share gets 16
// characters: with 5 columns and a share of 0.2, 0.2 × 16 × 5 = 16.
constexpr double kCharactersPerColumn = 16; // the table's width by its column count
constexpr double kAmountWidth = 16;         // "1,234,567,890.00"
constexpr double kNarrowestWidth = 6;

class ReportFormats {
public:
    explicit ReportFormats(lxw_workbook *workbook) : m_workbook(workbook) {}

    // Each call adds a new format to the workbook. format_set_align takes a horizontal or a
    // vertical alignment per call, so the two calls combine into, for example, centred and
    // vertically centred.
    lxw_format *make(uint8_t alignment, bool ruled, double size = 0, bool bold = false) {
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_align(format, alignment);
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (ruled)
            format_set_border(format, LXW_BORDER_THIN);
        if (size > 0)
            format_set_font_size(format, size);
        if (bold)
            format_set_bold(format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
};

QByteArray reportUtf8(const QString &text) {
    return text.toUtf8();
}

} // namespace

QString writeReportXlsx(const ReportDocument &document, const QString &path) {
    // The temporary file sits beside the target so xlsxFile::finish can move it into place. A
    // leftover from an earlier run is removed first so workbook_new starts from nothing.
    const QString temporary = path + QStringLiteral(".~tmp");
    QFile::remove(temporary);
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    {
        const xlsxFile::QuietStandardError quiet;
        workbook = workbook_new(QFile::encodeName(temporary).constData());
        if (workbook)
            sheet = workbook_add_worksheet(
                workbook, reportUtf8(XlsxWriter::sheetName(document.title)).constData());
    }
    if (!workbook)
        return QStringLiteral("导出失败: 无法创建文件 %1").arg(path);
    // The worksheet failed but the workbook exists, so it is closed and its temporary file deleted
    // before returning; no half-made file is left behind.
    if (!sheet) {
        const xlsxFile::QuietStandardError quiet;
        workbook_close(workbook);
        QFile::remove(temporary);
        return QStringLiteral("导出失败: 无法创建工作表");
    }

    ReportFormats formats(workbook);
    lxw_format *title = formats.make(LXW_ALIGN_CENTER, false, 16, true);
    lxw_format *left = formats.make(LXW_ALIGN_LEFT, false);
    lxw_format *centre = formats.make(LXW_ALIGN_CENTER, false);
    lxw_format *right = formats.make(LXW_ALIGN_RIGHT, false);
    lxw_format *header = formats.make(LXW_ALIGN_CENTER, true);
    format_set_text_wrap(header);
    lxw_format *bodyText = formats.make(LXW_ALIGN_LEFT, true);
    lxw_format *bodyCentre = formats.make(LXW_ALIGN_CENTER, true);
    lxw_format *amount = formats.make(LXW_ALIGN_RIGHT, true);
    format_set_num_format(amount, "#,##0.00");

    // At least one column, because lxw_col_t is unsigned and columns − 1 must not wrap around when
    // the document has no columns.
    const int columns = std::max(1, document.columnCount());
    const lxw_col_t lastColumn = lxw_col_t(columns - 1);
    lxw_error error = LXW_NO_ERROR;
    // Only the first error is kept, so later successful calls cannot hide it; writing goes on
    // regardless and finish receives that first error.
    const auto keep = [&error](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };
    // A range of one cell is no merge: libxlsxwriter refuses it.
    const auto span = [&](lxw_row_t firstRow, lxw_col_t firstColumn, lxw_row_t lastRow,
                          lxw_col_t lastCol, const QString &text, lxw_format *format) {
        // A single-cell range is written as a plain string instead of a merge.
        if (firstRow == lastRow && firstColumn == lastCol)
            keep(worksheet_write_string(sheet, firstRow, firstColumn, reportUtf8(text).constData(),
                                        format));
        else
            keep(worksheet_merge_range(sheet, firstRow, firstColumn, lastRow, lastCol,
                                       reportUtf8(text).constData(), format));
    };

    lxw_row_t row = 0;
    // The title row is made 28 points tall to fit its 16-point bold text.
    worksheet_set_row(sheet, row, 28, nullptr);
    span(row, 0, row, lastColumn, document.title, title);
    ++row;
    if (!document.formNumber.isEmpty()) {
        span(row, 0, row, lastColumn, document.formNumber, right);
        ++row;
    }
    // Company on the left, date in the middle, unit on the right, as on paper.
    {
        // Tracing the split: 3 columns put the company in A, the date in B and the unit in C. 4
        // columns give A, B–C and D. 6 columns give A–C, D and E–F. Below 3 columns the date's
        // range would be empty or reversed, so everything goes on one line instead.
        const lxw_col_t unitFirst = lxw_col_t(columns <= 4 ? columns - 1 : columns - 2);
        const lxw_col_t companyLast = lxw_col_t(columns <= 4 ? 0 : columns / 2 - 1);
        if (columns < 3) {
            span(row, 0, row, lastColumn,
                 document.companyText() + QStringLiteral("  ") + document.dateText +
                     QStringLiteral("  ") + document.unitText,
                 left);
        } else {
            span(row, 0, row, companyLast, document.companyText(), left);
            span(row, companyLast + 1, row, unitFirst - 1, document.dateText, centre);
            span(row, unitFirst, row, lastColumn, document.unitText, right);
        }
        ++row;
    }

    const lxw_row_t headerFirst = row;
    for (const auto &placed : document.placedHeaderCells()) {
        // Header cell positions are relative to the first header row. A row or column span below 1
        // is treated as 1, so a cell never ends before it starts.
        const lxw_row_t top = headerFirst + lxw_row_t(placed.row);
        const lxw_col_t first = lxw_col_t(placed.column);
        span(top, first, top + lxw_row_t(std::max(1, placed.cell.rowSpan) - 1),
             lxw_col_t(first + std::max(1, placed.cell.columnSpan) - 1), placed.cell.text, header);
    }
    // The row advances by the number of header rows, not by the placed cells.
    // worksheet_repeat_rows then prints those rows at the top of every page.
    row += lxw_row_t(document.headerRows.size());
    if (!document.headerRows.isEmpty())
        keep(worksheet_repeat_rows(sheet, headerFirst, row - 1));

    for (const QStringList &cells : document.rows) {
        for (int c = 0; c < columns; ++c) {
            // A cell past the end of a row reads as empty and is written as a blank cell in its
            // column's format, so the ruled body keeps its borders.
            const QString text = cells.value(c);
            // Only amount columns are tried as numbers. Amount text that does not parse is still
            // written, as a string, in the right-aligned amount format.
            const auto number =
                document.isAmountColumn(c) ? XlsxWriter::numberIn(text) : std::nullopt;
            lxw_format *format = document.isAmountColumn(c)            ? amount
                                 : document.centredColumns.contains(c) ? bodyCentre
                                                                       : bodyText;
            if (number)
                keep(worksheet_write_number(sheet, row, lxw_col_t(c), number->value, format));
            else if (text.isEmpty())
                keep(worksheet_write_blank(sheet, row, lxw_col_t(c), format));
            else
                keep(worksheet_write_string(sheet, row, lxw_col_t(c), reportUtf8(text).constData(),
                                            format));
        }
        ++row;
    }

    if (!document.signatures.isEmpty()) {
        // Signatures are spread across the width at column i × columns / count. For example, 3
        // signatures over 8 columns land in columns 0, 2 and 5.
        ++row; // a blank line between the table and the signatures
        const int count = int(document.signatures.size());
        for (int i = 0; i < count; ++i)
            keep(worksheet_write_string(sheet, row, lxw_col_t(i * columns / count),
                                        reportUtf8(document.signatures[i]).constData(), left));
    }
    if (!document.logHead.isEmpty()) {
        // Small, under the signatures, as on paper.
        ++row;
        // A separate 8-point format is made here for this line alone.
        keep(worksheet_write_string(sheet, row, 0, reportUtf8(document.logHead).constData(),
                                    formats.make(LXW_ALIGN_LEFT, false, 8)));
    }

    const QList<double> shares = document.columnShares();
    for (int c = 0; c < columns; ++c) {
        double width = shares.value(c) * kCharactersPerColumn * columns;
        // Widths have a floor: 16 characters for an amount column and 6 for any other column.
        width = std::max(width, document.isAmountColumn(c) ? kAmountWidth : kNarrowestWidth);
        keep(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr));
    }
    worksheet_set_paper(sheet, kPaperA4);
    // Wider tables print across the page. Fit-to-pages with 1 wide and 0 tall holds the sheet to
    // one page wide and lets it run to as many pages tall as it needs.
    if (columns > 8)
        worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);

    // finish gets the first recorded error along with both paths, so it can decide whether the
    // temporary file replaces the target.
    return xlsxFile::finish(workbook, error, temporary, path);
}
