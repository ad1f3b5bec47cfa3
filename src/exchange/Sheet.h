// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a column is written to a workbook: amounts and quantities as number cells (Excel sums
// them), everything else as text, so codes and names come back exactly as they went out.
enum class ColumnKind { Text, Number };

// One worksheet as cell texts. Row 0 is the first sheet row, column 0 the sheet column
// "a"; rows may differ in length and a missing cell reads as empty.
struct Sheet {
    QString title;
    QList<QStringList> rows;
    // By column; a column without an entry is text.
    QList<ColumnKind> columnKinds;

    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const;
    // Grows the sheet as needed.
    void setCell(int row, int column, const QString &text);
    // Appends a row of texts.
    void addRow(const QStringList &cells) { rows.append(cells); }

    ColumnKind columnKind(int column) const { return columnKinds.value(column, ColumnKind::Text); }
    // Makes number columns of those whose title in row 0 is one of the given titles.
    void setNumberColumns(const QStringList &numberTitles);
};
