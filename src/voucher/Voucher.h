// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// One line of a voucher as the window edits it. Amounts are money from the moment they are
// typed or read (none: the cell is empty); quantity cells are kept as the texts shown; names
// are looked up, never stored.
struct VoucherLine {
    QString summary;
    QString accountCode;
    QString accountName;
    QString accountDisplay; // the account column: name, or name + "-" + a detail name
    std::optional<Money> debit;
    std::optional<Money> credit;
    QString quantityIn;
    QString quantityOut;
    QString invoice; // "有", "无" or empty
    QString assetCode;
    QString assetName;
    QString cashFlowCode;
    QString cashFlowName;
    QString mainProjectCode;
    QString mainProjectName;
    QString secondaryProjectCode;
    QString secondaryProjectName;

    // Takes part in the save when any of summary, account or amounts is filled.
    bool isUsed() const;
    bool operator==(const VoucherLine &) const = default;
};

// A voucher is identified by its number and the month of its date.
struct VoucherKey {
    int number = 0;
    int month = 0;
    bool operator==(const VoucherKey &) const = default;
};

struct Voucher {
    int number = 0;
    QDate date;
    int attachments = 0;
    std::vector<VoucherLine> lines;
    QString makerName;
    QString posterName;
    QString auditorName;
    // The stored lines as loaded (a fingerprint): a change is refused when another operator
    // changed them meanwhile. Empty for a new voucher.
    QByteArray storedState;

    VoucherKey key() const { return {number, date.month()}; }
    bool isPosted() const { return !posterName.isEmpty(); }
};

// Row height of a shown line: 24 pixels, or 12 per text line where the summary takes 16 bytes
// and the shown account 18 bytes a line (a Chinese character counts 2).
int voucherRowHeight(const QString &summary, const QString &accountDisplay);
