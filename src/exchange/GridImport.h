// SPDX-License-Identifier: GPL-3.0-or-later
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
    // When the header row holds each of the titles exactly once (blanks around a title
    // ignored, any column order), moves every row's cells so that grid column j holds the
    // cell under titles[j − 1], and the header row the titles. Otherwise leaves the result as
    // it is (column a → 1, b → 2 …). True when it mapped by title.
    static bool mapByHeader(Result &result, const QStringList &titles);
    // A date column: "2012-3-5 10:30" becomes "2012-3-5", the books keeping dates only.
    static void dropTimeOfDay(Result &result, int column);
    // True when the text has nothing but blanks (spaces, tabs, ideographic spaces).
    static bool isBlank(const QString &text);
    // The first cell holding a control character, which no text of the books may hold
    // ("第3行 B 列含有控制字符 U+0000"); empty when there is none.
    static QString controlCharacterProblem(const Sheet &sheet);
};
