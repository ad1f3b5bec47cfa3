// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetReadLimits.h"
#include "exchange/SheetReadResult.h"
#include "exchange/SheetRequest.h"

#include <QString>

// Reads worksheet 1 of a legacy .xls workbook (BIFF) through libfreexl. libfreexl does not
// evaluate formulas and gives their cells as empty: a formula in a cell the request keeps is
// refused with its address instead, so it never passes for a blank.
class XlsReader {
public:
    explicit XlsReader(SheetReadLimits limits = {}) : m_limits(limits) {}

    SheetReadResult readFile(const QString &path, const SheetRequest &request = {}) const;

private:
    Sheet read(const QString &path, const SheetRequest &request) const;

    SheetReadLimits m_limits;
};
