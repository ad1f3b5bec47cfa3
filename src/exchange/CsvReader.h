// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/Sheet.h"
#include "exchange/SheetReadResult.h"
#include "exchange/SheetRequest.h"

// Reads a CSV file (commas, double quotes) into a sheet, piece by piece, keeping only the
// columns and rows the request asks for. UTF-8 with or without a byte-order mark, UTF-16 with
// one, otherwise GB18030 (GBK), what Excel on Chinese Windows writes. A byte that is no text,
// a NUL, a cell over Excel's length limit or a file over the workbook readers' size limit is
// refused with its row; memory stays bounded whatever the file (a link to /dev/zero too).
class CsvReader {
public:
    // The sheet, or why the file cannot be read.
    static SheetReadResult read(const QString &path, const SheetRequest &request = {});
    static Sheet parse(const QString &text);
    // A CSV file by its extension, otherwise worksheet 1 of a workbook (.xlsx, .xls).
    static SheetReadResult readAny(const QString &path, const SheetRequest &request = {});
};
