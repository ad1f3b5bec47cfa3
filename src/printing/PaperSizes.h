#pragma once

#include <QPageSize>
#include <QString>
#include <optional>
#include <vector>

// The paper numbers of 纸张类型: 1091 is the 240 × 140 mm voucher sheet, the others the usual
// Windows numbers of standard sheets.
namespace paperSizes {

constexpr int kVoucherPaper = 1091;

struct Paper {
    int number;
    QString name;
    QPageSize size;
};

const std::vector<Paper> &supported();
// The sheet of a paper number, or nullopt for a number we do not know.
std::optional<QPageSize> pageSizeFor(int number);
// The list shown beside the settings: numbers, sizes and what happens to other numbers.
QString helpText();

} // namespace paperSizes
