// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stored page layout of a printed voucher. Lengths are in 0.1 mm, so the defaults fit a
// 240 × 140 mm voucher sheet.
struct PrintLayout {
    // The largest length and line count a box accepts; more is a typing slip, not a layout.
    static constexpr double kMaxLength = 10000;
    static constexpr int kMaxRowsPerPage = 1000;

    double totalRowHeight = 85;      // line, filler and total rows
    double titleRowHeight = 90;      // "记账凭证"
    double companyRowHeight = 60;    // the company name
    double dateRowHeight = 60;       // the voucher date
    double headerRowHeight = 85;     // "摘要", "科目", "借方", "贷方"
    double signatureRowHeight = 100; // "附件:", "审核:", "记账:", "制单:"
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 100;
    double rightMargin = 50;
    int rowsPerPage = 5; // voucher lines per printed page
    int paperType = 1091;

    bool operator==(const PrintLayout &) const = default;
};
