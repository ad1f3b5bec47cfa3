#include "exchange/XlsReader.h"

#include "exchange/CellText.h"
#include "exchange/ReadErrors.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

// Closes the handle however the read ends.
class FreexlHandle {
public:
    ~FreexlHandle() {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString cellValueText(const FreeXL_CellValue &cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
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

} // namespace

SheetReadResult XlsReader::readFile(const QString &path) const {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    if (info.size() > m_limits.maxFileBytes)
        return SheetReadResult::failure(readErrors::tooLarge());

    FreexlHandle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        return SheetReadResult::failure(readErrors::tooLarge());
    if (opened != FREEXL_OK || !handle.get())
        return SheetReadResult::failure(readErrors::damaged());

    unsigned int value = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
        value == FREEXL_BIFF_OBFUSCATED)
        return SheetReadResult::failure(readErrors::encrypted());
    if (freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        return SheetReadResult::failure(readErrors::noWorksheet());
    if (freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        return SheetReadResult::failure(readErrors::damaged());

    Sheet sheet;
    const char *name = nullptr;
    if (freexl_get_worksheet_name(handle.get(), 0, &name) == FREEXL_OK && name)
        sheet.title = QString::fromUtf8(name);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        return SheetReadResult::failure(readErrors::damaged());
    const unsigned int rowLimit = std::min<unsigned int>(rows, unsigned(m_limits.maxRows));
    const unsigned short columnLimit =
        std::min<unsigned short>(columns, (unsigned short)std::min(m_limits.maxColumns, 65535));
    qint64 cells = 0;
    for (unsigned int r = 0; r < rowLimit; ++r) {
        for (unsigned short c = 0; c < columnLimit; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle.get(), r, c, &cell) != FREEXL_OK)
                continue;
            const QString text = cellValueText(cell);
            if (text.isEmpty())
                continue;
            if (++cells > m_limits.maxCells)
                return SheetReadResult::failure(readErrors::tooLarge());
            sheet.setCell(int(r), int(c), text);
        }
    }
    return {sheet, QString()};
}
