// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/PostingChain.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

class Database;
struct OperationLogEntry;

// The parts of the books a change wrote, named for the operation-log entry that records the
// change: the entry keeps each part's digest as the change left it, chained with the entry,
// and verify compares the books with the last digests the log kept. A part is a whole small
// table, the 结账 rows of one period (0: the opening balances), the vouchers of a month, or
// one voucher (its digest before and after, so a save reads only that voucher).
class ChangedParts {
public:
    ChangedParts() = default;
    ChangedParts(std::initializer_list<QString> tables);

    ChangedParts &table(const QString &table);
    ChangedParts &closing(int period);
    // Every voucher of the month, read once the change is made (imports, generated books).
    ChangedParts &month(int year, int month);
    // One voucher, read now, before it changes; the entry records what it was and becomes.
    ChangedParts &voucherBefore(Database &db, int year, int month, int number);
    // Every part of the books as they stand, and the schema version: where the log begins to
    // cover them (a new set, an upgrade, books copied to a server).
    static ChangedParts everything(Database &db);

    bool isEmpty() const;
    // The text the entry keeps: "part=digest" lines, the digests read now.
    QString record(Database &db) const;

private:
    struct Voucher {
        int month;
        int number;
        QByteArray before;
    };
    QStringList m_tables;
    QList<int> m_closings;
    int m_year = 0;
    QList<int> m_months;
    QList<Voucher> m_vouchers;
    int m_version = 0;
};

namespace booksDigest {

// The small tables covered whole: every table of the books but the vouchers, the closings and
// the two chains.
QStringList wholeTables();
// The highest schema version the log says the books were brought to; 0 when it says none.
int loggedVersion(const std::vector<OperationLogEntry> &log);
// What differs between the books and the last digests the log kept, one text each; also a
// closed month whose lines are not all audited (closing needs them audited). Books whose log
// keeps no digest yet pass.
QStringList problems(Database &db, const std::vector<OperationLogEntry> &log,
                     const std::vector<PostingChain::VoucherDigest> &vouchers);

} // namespace booksDigest
