// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Database;

// The lines of each voucher as they were when it was posted, kept as a hash in 记账哈希 and
// chained to the row before: a posted line changed afterwards, a posting row removed or a
// voucher marked posted behind the program's back shows. Cancelling a posting appends a row
// of its own (已取消 = 1), chained like the others, so the chain only ever grows.
class PostingChain {
    static constexpr qint64 kMonthStep = 10'000'000;

public:
    // A voucher as the chain knows it: the month of its date and its number.
    static qint64 keyOf(int month, int number) { return qint64(month) * kMonthStep + number; }
    static int monthOf(qint64 key) { return int(key / kMonthStep); }
    static int numberOf(qint64 key) { return int(key % kMonthStep); }

    // Records the vouchers of the month whose keys are given, just posted.
    static void record(Database &db, int year, int month, const QSet<qint64> &keys);
    // A month's batch posting, read once before its marks are set (the hashes leave the marks
    // out): how many lines it marks, and the vouchers the chain records once they are.
    class MonthPosting {
    public:
        int unpostedLines() const;

    private:
        friend class PostingChain;
        std::vector<std::pair<qint64, QByteArray>> m_vouchers; // in key order
        int m_unpostedLines = 0;
    };
    static MonthPosting readMonthToPost(Database &db, int year, int month);
    static void record(Database &db, const MonthPosting &posting);
    // Records that the postings of these vouchers were cancelled.
    static void cancel(Database &db, const QSet<qint64> &keys);
    // Brings a chain of older books up to date: cancellations that only flagged their posting
    // row get rows of their own, and vouchers posted before the chain began are recorded as
    // they are found. Returns how many vouchers were recorded.
    static int adopt(Database &db);

    // A voucher's digest: its lines with every column but the marks (记账编号, 审核编号), the
    // quantities exact. What the operation log records of a voucher it changed.
    struct VoucherDigest {
        qint64 key;
        QByteArray digest;
        int lines;
        int auditedLines;
    };
    // The vouchers of a month (or the one of that number, when not 0), in number order.
    static std::vector<VoucherDigest> digests(Database &db, int year, int month, int number = 0);

    // The breaks of the chain and the posted vouchers changed since, one text each; the
    // digests of the year's vouchers, read on the way, go to `digests` when given.
    static QStringList problems(Database &db, int year,
                                std::vector<VoucherDigest> *digests = nullptr);
};
