#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One worksheet as cell texts. Row 0 is the first sheet row, column 0 the sheet column
// "a"; rows may differ in length and a missing cell reads as empty.
struct Sheet {
    QString title;
    QList<QStringList> rows;

    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const;
    // Grows the sheet as needed.
    void setCell(int row, int column, const QString &text);
    // Appends a row of texts.
    void addRow(const QStringList &cells) { rows.append(cells); }
};
