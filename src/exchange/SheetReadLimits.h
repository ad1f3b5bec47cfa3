// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Bounds a reader keeps to, so a hostile or broken file cannot exhaust memory.
struct SheetReadLimits {
    int maxColumns = 256;                          // columns beyond are ignored
    int maxRows = 1048576;                         // rows beyond are ignored (Excel's own limit)
    qint64 maxCells = 5'000'000;                   // more stored cells make the file "too large"
    qint64 maxUnpackedBytes = 256ll * 1024 * 1024; // all parts read, after unpacking
    qint64 maxFileBytes = 256ll * 1024 * 1024;     // also what a CSV reader reads at most
    int maxCellChars = 32767;                      // Excel's own limit on a cell's text
};
