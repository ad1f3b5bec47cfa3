// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetReadLimits.h"
#include "exchange/SheetReadResult.h"
#include "exchange/SheetRequest.h"

#include <QString>

// Reads worksheet 1 of a workbook file, choosing the reader by the file's content rather
// than its name, so a renamed or mislabelled file is still read or clearly refused.
class WorkbookReader {
public:
    static SheetReadResult read(const QString &path, const SheetRequest &request = {},
                                const SheetReadLimits &limits = {});
};
