// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;

// The texts of a grid as the operator counts its rows: row 0 is the header, the table's rows
// from 1. A check box reads "1" or "0"; a cell without an item reads empty.
namespace gridText {

int rowCount(const QTableWidget *table);
QString cell(const QTableWidget *table, int gridRow, int column);
// Columns first … last of one grid row.
QStringList row(const QTableWidget *table, int gridRow, int first, int last);

} // namespace gridText
