// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TestBooks.h"
#include "voucher/VoucherStore.h"

// Books with helpers to write vouchers the way the voucher window does.
class VoucherFixture : public TestBooks {
protected:
    // A typed amount as the grid reads it; an empty text is no amount.
    static std::optional<Money> amountOf(const QString &text);
    static VoucherLine debitLine(const QString &account, const QString &amount,
                                 const QString &summary = QStringLiteral("摘要"));
    static VoucherLine creditLine(const QString &account, const QString &amount,
                                  const QString &summary = QStringLiteral("摘要"));
    // Saves a balanced two-line voucher (1002 against 5001) and checks it was stored.
    void saveSimple(int number, const QDate &date, const QString &amount = QStringLiteral("100"));
    int lineCount(const QString &where = QStringLiteral("1=1"));
    VoucherStore store() { return VoucherStore(*m_db, m_session); }
};
