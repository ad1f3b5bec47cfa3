// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/Voucher.h"

#include "data/Formatting.h"

#include <algorithm>

bool VoucherLine::isUsed() const {
    // Whitespace-only text does not make a line used. An amount cell counts as soon as it holds
    // any value.
    return !summary.trimmed().isEmpty() || !accountCode.trimmed().isEmpty() || debit || credit;
}

int voucherRowHeight(const QString &summary, const QString &accountDisplay) {
    // Rounds up. For example, a 40-byte summary needs (40+15)/16 = 3 lines, or 36 pixels, and a
    // 10-byte account needs 1 line, or 12 pixels, so the height is max(24, 36, 12) = 36.
    auto linesOf = [](int bytes, int perLine) { return (bytes + perLine - 1) / perLine; };
    const int summaryLines = linesOf(formatting::byteLength(summary), 16);
    const int accountLines = linesOf(formatting::byteLength(accountDisplay), 18);
    return std::max({24, 12 * summaryLines, 12 * accountLines});
}
