// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetReadLimits.h"
#include "exchange/SheetReadResult.h"
#include "exchange/SheetRequest.h"

#include <QByteArray>
#include <QString>

// Reads worksheet 1 of an .xlsx workbook: the zip through libzip, the parts through
// QXmlStreamReader as they unpack. Values come back as the texts a grid shows: shared and
// inline strings, numbers as they are stored (plain decimals kept whole), booleans as
// TRUE/FALSE, dates by their number format, formulas as their last computed value (a formula
// without one is refused with its cell). Only the cells the request keeps are held, and
// shared strings only as far as those cells use them. Never throws; a bad file gives an
// error text.
class XlsxReader {
public:
    explicit XlsxReader(SheetReadLimits limits = {}) : m_limits(limits) {}

    SheetReadResult readFile(const QString &path, const SheetRequest &request = {}) const;
    SheetReadResult readBytes(const QByteArray &bytes, const SheetRequest &request = {}) const;

private:
    SheetReadLimits m_limits;
};
