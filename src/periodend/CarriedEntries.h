// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledgers/PeriodBalances.h"

#include <QStringList>
#include <QVariantList>

class Database;

// The lines of the profit carry-forward vouchers. A voucher carries profit forward when one of
// its lines posts to a profit account: an account the carry-forward template names that is
// neither income nor expense (3103 本年利润 in new books), or one below it. Recognised by what
// the voucher does, not by how it was made, so a template the operator edited, several
// carry-forward vouchers in a month and a carry-forward voucher changed by hand all count; a
// business voucher never posts to the profit account.
class CarriedEntries {
public:
    explicit CarriedEntries(Database &db);

    const QStringList &profitAccounts() const { return m_profitAccounts; }
    // Debit and credit of the carry-forward vouchers' lines dated between the two bounds
    // ('YYYY-MM-DD'), per the first `length` characters of the account code.
    QHash<QString, Totals> totals(const QVariantList &dateBounds, int length) const;

private:
    Database &m_db;
    QStringList m_profitAccounts;
};
