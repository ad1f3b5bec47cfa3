#pragma once

#include "exchange/Sheet.h"

#include <QString>
#include <optional>

// The first worksheet of a workbook, or the reason it could not be read, worded for the
// operator. A read the operator cancelled has neither sheet nor reason.
struct SheetReadResult {
    std::optional<Sheet> sheet;
    QString error;
    bool cancelled = false;

    static SheetReadResult failure(const QString &reason) { return {std::nullopt, reason, false}; }
    static SheetReadResult cancelledRead() { return {std::nullopt, QString(), true}; }
};
