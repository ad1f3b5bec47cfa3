// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/LedgerBooks.h"

// Books with customers and suppliers: receivable and payable lines tagged with a partner,
// written straight into the tables.
class PartnerBooks : public LedgerBooks {
protected:
    // A line on `account` for `partner` as voucher `number` (its only line there).
    void addPartnerLine(int number, const QString &date, const QString &account,
                        const QString &partner, double debit, double credit,
                        const QString &summary = QStringLiteral("往来"));
    // An opening item carried with its own date.
    void addDatedOpening(const QString &account, const QString &partner, const QString &date,
                         double amount);
};
