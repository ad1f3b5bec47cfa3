// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What libfreexl does not tell of a legacy .xls workbook, read from its BIFF records: where
// worksheet 1 holds formulas (libfreexl gives their cells as empty, which would pass for
// real blanks) and how many cells the worksheets declare (libfreexl allocates them all).
class BiffScan {
public:
    struct Result {
        // Formula cells of worksheet 1 in the columns asked for, as row * 65536 + column,
        // sorted.
        std::vector<qint64> formulaCells;
        // The sum over all worksheets of declared rows × columns.
        qint64 declaredCells = 0;
        bool encrypted = false;

        bool isFormula(int row, int column) const;
    };

    // nullopt when the file holds no readable BIFF workbook stream. keepColumn: the columns
    // whose formula cells matter.
    static std::optional<Result> scan(const QString &path,
                                      const std::function<bool(int column)> &keepColumn);
};
