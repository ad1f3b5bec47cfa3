// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageSize>
#include <QString>
#include <optional>
#include <vector>

// The paper numbers of 纸张类型: 1091 is the 240 × 140 mm voucher sheet, the others the usual
// Windows numbers of standard sheets. Other numbers cannot be printed.
namespace paperSizes {

constexpr int kVoucherPaper = 1091;

struct Paper {
    int number;
    QString name;
    QPageSize size;

    // Width and height in the layout's unit, 0.1 mm (the sheet upright).
    int width() const;
    int height() const;
    // "A4 (210×297 毫米)".
    QString description() const;
};

const std::vector<Paper> &supported();
// The paper of a number, or nullptr for a number we do not know.
const Paper *find(int number);
// The sheet of a paper number, or nullopt for a number we do not know.
std::optional<QPageSize> pageSizeFor(int number);
// The numbers of the papers wide enough for the voucher table, with their sizes:
// "1091 凭证纸 (240×140 毫米)、9 A4 (210×297 毫米)、…".
QString numberList();
// The list shown beside the settings: numbers, sizes and what happens to other numbers.
QString helpText();

} // namespace paperSizes
