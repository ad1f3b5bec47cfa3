// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintTable.h"

#include <QStringList>
#include <numeric>

QStringList PrintRow::texts() const {
    QStringList result;
    for (const PrintCell &cell : cells)
        result << cell.text;
    return result;
}

// Sums the column widths in 0.1 mm; the defaults give 420+550+400+400 = 1770, i.e. 177 mm.
int PrintTable::width() const {
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0);
}
