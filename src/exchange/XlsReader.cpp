// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsReader.h"

#include "exchange/BiffScan.h"
#include "exchange/CellText.h"
#include "exchange/ReadErrors.h"
#include "exchange/SheetCollector.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

// Closes the handle however the read ends.
class FreexlHandle {
public:
    // Only a handle that freexl_open actually set is closed, so an open that failed before setting
    // it leaves nothing to release.
    ~FreexlHandle() {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

// Integers become plain decimal text; texts and times are taken as libfreexl gives them in UTF-8;
// dates and date-times go through cellText::isoDateText. Every other type, blank cells included,
// gives an empty string, and so does a text type without a text pointer.
QString cellValueText(const FreeXL_CellValue &cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    // A double as Excel shows it, at its full 15 digits.
    case FREEXL_CELL_DOUBLE:
        return cellText::number(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return cell.value.text_value
                   ? cellText::isoDateText(QString::fromUtf8(cell.value.text_value))
                   : QString();
    default:
        return {};
    }
}

// The cells of worksheet 1 that the collector keeps, row by row.
void collectCells(const void *handle, const BiffScan::Result &scan, SheetCollector &collector) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw ReadFailure{readErrors::damaged()};
    // Progress for .xls counts rows: the total is the declared row count and each finished row is
    // reported, so row 499 of 1000 reads as about half done.
    collector.setTotal(rows);
    // Kept columns are worked out once rather than per row; a column with a negative slot is never
    // read or checked for formulas.
    std::vector<int> kept; // sheet columns with a place in the result
    for (int column = 0; column < columns; ++column) {
        if (collector.slotOf(column) >= 0)
            kept.push_back(column);
    }
    for (unsigned int r = 0; r < rows; ++r) {
        const int row = int(r);
        // The collector decides when reading ends: a false from startRow or endRow stops the loop
        // with the rows gathered so far.
        if (!collector.startRow(row))
            break;
        for (const int column : kept) {
            // Checked before the value is read, because libfreexl gives a formula cell as empty. A
            // formula in C5 is refused as row 4, column 2.
            if (scan.isFormula(row, column))
                throw ReadFailure{readErrors::formulaCell(row, column)};
            FreeXL_CellValue cell;
            // A cell libfreexl cannot read is left out rather than failing the sheet.
            if (freexl_get_cell_value(handle, r, (unsigned short)column, &cell) == FREEXL_OK)
                collector.add(row, collector.slotOf(column), cellValueText(cell));
        }
        if (!collector.endRow())
            break;
        collector.progress(row);
    }
}

} // namespace

SheetReadResult XlsReader::readFile(const QString &path, const SheetRequest &request) const {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    // Readability and size are checked before the guarded read, so these refusals need no
    // exception.
    if (info.size() > m_limits.maxFileBytes)
        return SheetReadResult::failure(readErrors::tooLarge());
    return SheetReadResult::guarded([&] { return read(path, request); });
}

Sheet XlsReader::read(const QString &path, const SheetRequest &request) const {
    SheetCollector collector(request, m_limits, 0);
    // The scan runs before libfreexl opens the file. It gives the formula cells, the encryption
    // flag and the declared cell count checked below, and it is told which columns the collector
    // keeps.
    const auto scan =
        BiffScan::scan(path, [&](int column) { return collector.slotOf(column) >= 0; });
    if (!scan)
        throw ReadFailure{readErrors::damaged()};
    if (scan->encrypted)
        throw ReadFailure{readErrors::encrypted()};
    // libfreexl holds a value for every cell the worksheets declare, used or not.
    if (scan->declaredCells > m_limits.maxCells)
        throw ReadFailure{readErrors::tooLarge()};

    FreexlHandle handle;
    // encodeName gives the path as 8-bit file-system text, the C string libfreexl takes.
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        throw ReadFailure{readErrors::tooLarge()};
    if (opened != FREEXL_OK || !handle.get())
        throw ReadFailure{readErrors::damaged()};

    unsigned int value = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
        value == FREEXL_BIFF_OBFUSCATED)
        throw ReadFailure{readErrors::encrypted()};
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        throw ReadFailure{readErrors::noWorksheet()};
    if (freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        throw ReadFailure{readErrors::damaged()};

    collectCells(handle.get(), *scan, collector);
    const char *name = nullptr;
    // The title is set after collecting and is left as the collector made it when libfreexl gives
    // no name.
    if (freexl_get_worksheet_name(handle.get(), 0, &name) == FREEXL_OK && name)
        collector.sheet().title = QString::fromUtf8(name);
    return collector.takeSheet();
}
