// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/Sheet.h"

#include <QString>
#include <functional>
#include <optional>

// Writes a sheet into a new .xlsx file through libxlsxwriter. In the columns the sheet marks
// as numbers, a cell whose text is a plain number (optionally with thousands separators)
// becomes a number cell, so sums work in Excel; every other cell is text whatever it looks
// like, so codes and names such as "001", "2012.10" or "1,000" come back as they went out.
class XlsxWriter {
public:
    using Progress = std::function<void(int done, int total)>;

    struct Number {
        double value = 0;
        int decimals = 0;     // decimals shown, kept by the cell's number format
        bool grouped = false; // shown with thousands separators
    };

    // Empty on success, otherwise the reason for the operator. The file is written under a
    // temporary name and moved into place, so a failure never damages an existing file.
    static QString write(const Sheet &sheet, const QString &path, const Progress &progress = {});

    // The worksheet name Excel accepts: at most 31 characters, none of []:*?/\ .
    static QString sheetName(const QString &title);
    // The number a cell text of a number column shows, or nullopt when it is to stay text.
    static std::optional<Number> numberIn(const QString &text);
};
