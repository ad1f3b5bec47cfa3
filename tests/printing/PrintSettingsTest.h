// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintSettings.h"
#include "support/TestBooks.h"

// Books with a layout other than the defaults at hand.
class PrintSettingsTest : public TestBooks {
protected:
    PrintLayout custom() {
        PrintLayout layout;
        layout.totalRowHeight = 70.5;
        layout.topMargin = 12;
        layout.rowsPerPage = 8;
        layout.paperType = 9;
        return layout;
    }
};
