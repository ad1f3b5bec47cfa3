// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ReadErrors.h"
#include "exchange/Sheet.h"

#include <QString>
#include <functional>
#include <new>
#include <optional>

// The first worksheet of a workbook, or the reason it could not be read, worded for the
// operator. A read the operator cancelled has neither sheet nor reason.
struct SheetReadResult {
    std::optional<Sheet> sheet;
    QString error;
    bool cancelled = false;

    static SheetReadResult failure(const QString &reason) { return {std::nullopt, reason, false}; }
    static SheetReadResult cancelledRead() { return {std::nullopt, QString(), true}; }

    // Runs a read, turning what it throws (a ReadFailure, the operator's cancel, memory
    // running out) into the result.
    static SheetReadResult guarded(const std::function<Sheet()> &read) {
        try {
            return {read(), QString(), false};
        } catch (const ReadFailure &failure) {
            return SheetReadResult::failure(failure.reason);
        } catch (const ReadCancelled &) {
            return cancelledRead();
        } catch (const std::bad_alloc &) {
            return SheetReadResult::failure(readErrors::tooLarge());
        }
    }
};
