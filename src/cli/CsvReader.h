#pragma once

#include "exchange/Sheet.h"
#include "exchange/SheetReadResult.h"
#include "exchange/SheetRequest.h"

// Reads a UTF-8 CSV file (commas, double quotes) into a sheet, piece by piece, keeping only
// the columns and rows the request asks for.
class CsvReader {
public:
    // The sheet, or why the file cannot be read.
    static SheetReadResult read(const QString &path, const SheetRequest &request = {});
    static Sheet parse(const QString &text);
    // A CSV file by its extension, otherwise worksheet 1 of a workbook (.xlsx, .xls).
    static SheetReadResult readAny(const QString &path, const SheetRequest &request = {});
};
