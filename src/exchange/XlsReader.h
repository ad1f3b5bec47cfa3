#pragma once

#include "exchange/SheetReadLimits.h"
#include "exchange/SheetReadResult.h"

#include <QString>

// Reads worksheet 1 of a legacy .xls workbook (BIFF) through libfreexl. libfreexl does not
// evaluate formulas: formula cells come back empty.
class XlsReader {
public:
    explicit XlsReader(SheetReadLimits limits = {}) : m_limits(limits) {}

    SheetReadResult readFile(const QString &path) const;

private:
    SheetReadLimits m_limits;
};
