#pragma once

#include "exchange/Sheet.h"

#include <QString>
#include <optional>

// The first worksheet of a workbook, or the reason it could not be read, worded for the
// operator.
struct SheetReadResult {
    std::optional<Sheet> sheet;
    QString error;

    static SheetReadResult failure(const QString &reason) { return {std::nullopt, reason}; }
};
