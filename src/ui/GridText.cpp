// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GridText.h"

#include <QTableWidget>

namespace gridText {

int rowCount(const QTableWidget *table) {
    // One more row for the header, so a table with 3 rows gives 4.
    return table->rowCount() + 1;
}

QString cell(const QTableWidget *table, int gridRow, int column) {
    if (gridRow == 0) {
        const QTableWidgetItem *header = table->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    // Grid row 1 is table row 0.
    const QTableWidgetItem *item = table->item(gridRow - 1, column);
    if (!item)
        return {};
    // An item shows a check box once it has a check state.
    if (item->data(Qt::CheckStateRole).isValid())
        return item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    return item->text();
}

QStringList row(const QTableWidget *table, int gridRow, int first, int last) {
    QStringList cells;
    for (int column = first; column <= last; ++column)
        cells << cell(table, gridRow, column);
    return cells;
}

} // namespace gridText
