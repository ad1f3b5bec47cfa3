// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/Sheet.h"

// A negative index, a row past the end or a column past a short row all read as empty text instead
// of failing.
QString Sheet::cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0)
        return {};
    const QStringList &cells = rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

// Negative indices are ignored. Otherwise empty rows and cells are padded in: setCell(2, 1, "x")
// on an empty sheet gives rows {}, {} and {"", "x"}.
void Sheet::setCell(int row, int column, const QString &text) {
    if (row < 0 || column < 0)
        return;
    while (rows.size() <= row)
        rows.append(QStringList());
    QStringList &cells = rows[row];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

// Only columns that have a title in row 0 get an entry; any column beyond them falls back to text
// through columnKind.
void Sheet::setNumberColumns(const QStringList &numberTitles) {
    const QStringList titles = rows.value(0);
    columnKinds.clear();
    for (const QString &title : titles)
        columnKinds.append(numberTitles.contains(title.trimmed()) ? ColumnKind::Number
                                                                  : ColumnKind::Text);
}
