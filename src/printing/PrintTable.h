// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// A table ready for the printer: rows of cells with merges, heights, fonts, alignments and
// rules. Lengths and font sizes are in 0.1 mm; 0 means the table's default.

enum class CellAlignment {
    Default, // as Left
    Left,    // left, vertically centred
    Centre,  // centred both ways
    Right,   // right, vertically centred
};

enum class RowRules {
    None,
    Ruled,   // top edge, left and right edges and between the cells
    TopRule, // top edge only
};

struct PrintCell {
    QString text;
    int span = 1; // columns covered; a merged cell has no rule inside it
    CellAlignment alignment = CellAlignment::Default;
    QString fontName; // empty: the default font; "黑体": a bold sans
    int fontSize = 0;

    bool operator==(const PrintCell &) const = default;
};

struct PrintRow {
    std::vector<PrintCell> cells; // spans add up to the column count
    int height = 0;
    RowRules rules = RowRules::None;
    bool startsSheet = false; // the first row of a page block begins a new sheet

    QStringList texts() const;
};

struct PrintTable {
    static constexpr int kColumns = 4;
    std::array<int, kColumns> columnWidths{420, 550, 400, 400};
    int defaultRowHeight = 60;
    int defaultFontSize = 30;
    std::vector<PrintRow> rows;

    int width() const;
};
