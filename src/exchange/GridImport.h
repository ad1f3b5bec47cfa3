#pragma once

#include "exchange/Sheet.h"

#include <QList>
#include <QStringList>
#include <optional>

// Turns worksheet 1 into grid rows: sheet column a → grid column 1 … up to the grid's last
// column; sheet row 1 replaces the header row; every following row becomes a data row, up
// to the first row whose cells hold nothing but blanks.
class GridImport {
public:
    enum class Mode {
        Marker,    // data rows marked "*" (new), header cell 0 "保存"
        RowNumber, // data rows numbered 1, 2, 3 …, header cell 0 "序号"
    };

    struct Result {
        QStringList header;      // grid columns 0 … last column
        QList<QStringList> rows; // each with the marker or number in column 0
    };

    // nullopt when the first sheet row is blank: nothing is taken over.
    static std::optional<Result> fromSheet(const Sheet &sheet, int lastColumn, Mode mode);
    // True when the text has nothing but blanks (spaces, tabs, ideographic spaces).
    static bool isBlank(const QString &text);
};
