#pragma once

#include "exchange/SheetReadLimits.h"
#include "exchange/SheetReadResult.h"

#include <QByteArray>
#include <QString>

// Reads worksheet 1 of an .xlsx workbook: the zip through libzip, the parts through
// QXmlStreamReader. Values come back as the texts a grid shows: shared and inline strings,
// numbers as plain decimals, booleans as TRUE/FALSE, dates by their number format,
// formulas as their last computed value. Never throws; a bad file gives an error text.
class XlsxReader {
public:
    explicit XlsxReader(SheetReadLimits limits = {}) : m_limits(limits) {}

    SheetReadResult readFile(const QString &path) const;
    SheetReadResult readBytes(const QByteArray &bytes) const;

private:
    SheetReadLimits m_limits;
};
