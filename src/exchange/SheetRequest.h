// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>

// Reports how far a read has come (in the file's own units, done of total) and asks whether
// to go on: false cancels the read.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// What a caller takes of worksheet 1, so a reader keeps only those cells: memory follows the
// cells an import uses, not the sheet's extent.
struct SheetRequest {
    // Sheet columns to keep (0 = "a"), in the order the result holds them: result column j is
    // sheet column columns[j]. Empty: every column up to the reader's column limit, in place.
    QList<int> columns;
    // Rows beyond are not read; 0 for no bound of the caller's own.
    int maxRows = 0;
    // Stop at the first row whose kept cells hold nothing but blanks, as the grid import does.
    bool untilBlankRow = false;
    ReadProgress progress;

    // Sheet columns a … up to the given count, in place.
    static SheetRequest firstColumns(int count, bool untilBlankRow) {
        SheetRequest request;
        for (int column = 0; column < count; ++column)
            request.columns.append(column);
        request.untilBlankRow = untilBlankRow;
        return request;
    }
};
