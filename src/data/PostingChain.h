#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Database;

// The lines of each voucher as they were when it was posted, kept as a hash in 记账哈希 and
// chained to the posting before: a posted line changed afterwards, or a posting row removed,
// shows. Cancelling a posting marks its row, which stays so the chain stays whole.
class PostingChain {
    static constexpr qint64 kMonthStep = 10'000'000;

public:
    // A voucher as the chain knows it: the month of its date and its number.
    static qint64 keyOf(int month, int number) { return qint64(month) * kMonthStep + number; }
    static int monthOf(qint64 key) { return int(key / kMonthStep); }
    static int numberOf(qint64 key) { return int(key % kMonthStep); }

    // Records the vouchers of the month whose keys are given, just posted.
    static void record(Database &db, int year, int month, const QSet<qint64> &keys);
    // Marks the postings of these vouchers of the month (all of them when keys is empty) as
    // cancelled.
    static void cancel(Database &db, int month, const QSet<qint64> &keys = {});

    // The breaks of the chain and the posted vouchers changed since, one text each.
    static QStringList problems(Database &db, int year);
};
