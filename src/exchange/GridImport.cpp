#include "exchange/GridImport.h"

namespace {

QStringList gridRow(const Sheet &sheet, int sheetRow, int lastColumn, const QString &first) {
    QStringList cells{first};
    for (int column = 1; column <= lastColumn; ++column)
        cells.append(sheet.cell(sheetRow, column - 1));
    return cells;
}

bool blankRow(const Sheet &sheet, int sheetRow, int lastColumn) {
    for (int column = 0; column < lastColumn; ++column) {
        if (!GridImport::isBlank(sheet.cell(sheetRow, column)))
            return false;
    }
    return true;
}

} // namespace

bool GridImport::isBlank(const QString &text) {
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

std::optional<GridImport::Result> GridImport::fromSheet(const Sheet &sheet, int lastColumn,
                                                        Mode mode) {
    if (lastColumn < 1 || blankRow(sheet, 0, lastColumn))
        return std::nullopt;
    Result result;
    result.header = gridRow(sheet, 0, lastColumn,
                            mode == Mode::Marker ? QStringLiteral("保存") : QStringLiteral("序号"));
    // A row whose first cell is empty still becomes a row of its own: its cells never
    // overwrite the row above.
    for (int sheetRow = 1; sheetRow < sheet.rowCount(); ++sheetRow) {
        if (blankRow(sheet, sheetRow, lastColumn))
            break;
        const QString first =
            mode == Mode::Marker ? QStringLiteral("*") : QString::number(result.rows.size() + 1);
        result.rows.append(gridRow(sheet, sheetRow, lastColumn, first));
    }
    return result;
}
