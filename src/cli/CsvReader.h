#pragma once

#include "exchange/Sheet.h"

#include <optional>

// Reads a UTF-8 CSV file (commas, double quotes) into a sheet.
class CsvReader {
public:
    // nullopt when the file cannot be read.
    static std::optional<Sheet> read(const QString &path);
    static Sheet parse(const QString &text);
};
