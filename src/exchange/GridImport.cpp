// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/GridImport.h"

#include "exchange/CellText.h"
#include "exchange/ReadErrors.h"

namespace {

// Builds one grid row from the given first cell (the mode's marker, a number or a header label)
// followed by sheet columns 0 … lastColumn − 1 as grid columns 1 … lastColumn. Sheet::cell returns
// empty text past a short row, so every grid row has lastColumn + 1 cells. For example, lastColumn
// 3 and sheet row {"x", "y"} give {first, "x", "y", ""}.
QStringList gridRow(const Sheet &sheet, int sheetRow, int lastColumn, const QString &first) {
    QStringList cells{first};
    for (int column = 1; column <= lastColumn; ++column)
        cells.append(sheet.cell(sheetRow, column - 1));
    return cells;
}

// Only the first lastColumn sheet columns are looked at, so text beyond the grid's last column
// does not stop a row from counting as blank. A row past the end of the sheet reads as all empty,
// so it counts as blank too.
bool blankRow(const Sheet &sheet, int sheetRow, int lastColumn) {
    for (int column = 0; column < lastColumn; ++column) {
        if (!GridImport::isBlank(sheet.cell(sheetRow, column)))
            return false;
    }
    return true;
}

} // namespace

// The scan goes row by row and then column by column, so the problem reported is the topmost one
// and, within its row, the leftmost. Counting from 0, row 2 and column 1 come out as "第3行 B 列"
// followed by cellText's wording for the character.
QString GridImport::controlCharacterProblem(const Sheet &sheet) {
    for (int row = 0; row < sheet.rowCount(); ++row) {
        const QStringList &cells = sheet.rows.at(row);
        for (int column = 0; column < cells.size(); ++column) {
            const qsizetype at = cellText::controlCharacterAt(cells.at(column));
            if (at >= 0)
                return QStringLiteral("第%1行 %2 列%3")
                    .arg(row + 1)
                    .arg(readErrors::columnName(column),
                         cellText::controlCharacterText(cells.at(column), at));
        }
    }
    return {};
}

// An empty text has no character that fails the test, so it counts as blank.
bool GridImport::isBlank(const QString &text) {
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

std::optional<GridImport::Result> GridImport::fromSheet(const Sheet &sheet, int lastColumn,
                                                        Mode mode) {
    // Below one grid column there is nothing to take over, and this gives the same nullopt as a
    // blank first row, so a caller cannot tell the two apart.
    if (lastColumn < 1 || blankRow(sheet, 0, lastColumn))
        return std::nullopt;
    Result result;
    // Only header cell 0 depends on the mode; the other header cells are sheet row 0 as it stands,
    // untrimmed.
    result.header = gridRow(sheet, 0, lastColumn,
                            mode == Mode::Marker ? QStringLiteral("保存") : QStringLiteral("序号"));
    // A row whose first cell is empty still becomes a row of its own: its cells never
    // overwrite the row above.
    for (int sheetRow = 1; sheetRow < sheet.rowCount(); ++sheetRow) {
        // Reading stops at the first blank row, so filled rows after it are not taken over either.
        if (blankRow(sheet, sheetRow, lastColumn))
            break;
        // The number counts the rows already appended, and the loop ends at the first blank row,
        // so numbers run 1, 2, 3 … without gaps.
        const QString first =
            mode == Mode::Marker ? QStringLiteral("*") : QString::number(result.rows.size() + 1);
        result.rows.append(gridRow(sheet, sheetRow, lastColumn, first));
    }
    return result;
}

bool GridImport::mapByHeader(Result &result, const QStringList &titles) {
    // Grid column of each title in the sheet, found by the header row (column 0 is the mode
    // cell, not a sheet column).
    QList<int> sourceColumns;
    // Header texts are trimmed before the comparison but titles are not, so a title with its own
    // surrounding blanks never matches.
    for (const QString &title : titles) {
        int found = -1;
        for (int column = 1; column < result.header.size(); ++column) {
            if (result.header.at(column).trimmed() != title)
                continue;
            // Returning here, before any row is touched, is what leaves the result unchanged when
            // mapping fails.
            if (found >= 0)
                return false; // a title twice: which column is meant is not clear
            found = column;
        }
        if (found < 0)
            return false;
        sourceColumns.append(found);
    }
    // QStringList::value gives empty text for an index past the row's end, so a short row maps to
    // empty cells instead of failing.
    const auto mapped = [&](const QStringList &cells) {
        QStringList out{cells.value(0)};
        for (int source : sourceColumns)
            out.append(cells.value(source));
        return out;
    };
    // For example, titles {"A", "B"} with header {"保存", "B", " A "} give source columns {2, 1},
    // and the header becomes {"保存", "A", "B"}. Row {"*", "b", "a"} then becomes {"*", "a", "b"},
    // and column 0 stays as it was.
    QStringList header{result.header.value(0)};
    header.append(titles);
    result.header = header;
    for (QStringList &row : result.rows)
        row = mapped(row);
    return true;
}

// Rows too short to reach the column are left alone, and the header row is never changed.
void GridImport::dropTimeOfDay(Result &result, int column) {
    for (QStringList &row : result.rows) {
        if (column < row.size())
            row[column] = cellText::withoutTimeOfDay(row.at(column));
    }
}
