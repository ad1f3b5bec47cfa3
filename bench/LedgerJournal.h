// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;

struct LedgerJournalSize {
    int transactions = 0;
    int postings = 0;
};

// Writes the books as a ledger-cli journal: the opening balances as one transaction on the
// first day of the year, then every voucher as a transaction of its lines (debit positive,
// credit negative). An account is named by the codes of its ancestors and its own, joined by
// ':', so ledger's subtree totals match the balance table's levels.
LedgerJournalSize writeLedgerJournal(Database &db, int year, const QString &path);
