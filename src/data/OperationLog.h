// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ChangedParts;
class Database;
struct Operator;

// One row of 操作日志 as stored, with its place in the log (1 for the first).
struct OperationLogEntry {
    int ordinal = 0;
    QString time;
    QString operatorNumber;
    QString operatorName;
    QString action;
    QString object;
    QString content;
    QString previousHash;
    QString hash;
    // The digests of the parts of the books the change left ("part=digest" lines); empty in
    // entries that changed nothing of them and in entries from before the books kept digests.
    QString digests;
};

// Where the log ends: how many entries it has and the last one's hash. Kept outside the file
// (beside backups, on printed forms, in each desk's witness), it shows a log shortened or
// rebuilt since, which the chain alone cannot.
struct OperationLogHead {
    qint64 count = 0;
    QString hash; // empty for an empty log

    // "操作日志 1234 条, 末条哈希 3f9a01bc…00c2"
    QString text() const;
    // "操作日志 1234 条 · 3f9a01bc…00c2", for the foot of a printed form
    QString shortText() const;
    // "1234:<hash>", read back by parse()
    QString machineText() const;
    // The hash shortened for people: the first 8 and last 4 hex digits.
    static QString shortHash(const QString &hash);
    static std::optional<OperationLogHead> parse(const QString &text);
    bool operator==(const OperationLogHead &) const = default;
};

// Which entries a report shows; an empty field lets every entry through.
struct OperationLogFilter {
    QDate from;
    QDate to;
    QString operatorName; // the whole name
    QString action;       // a part of the action
    int voucher = 0;      // the voucher number the entry is about

    bool matches(const OperationLogEntry &entry) const;
};

// The books' log of changes, each entry chained to the one before by a hash, so a changed or
// removed row shows. Entries are written inside the change's own transaction: a change rolled
// back leaves no entry.
class OperationLog {
public:
    // `parts`: what the change wrote, so the entry keeps their digests as it left them.
    static void append(Database &db, const Operator &by, const QString &action,
                       const QString &object, const QString &content);
    static void append(Database &db, const Operator &by, const QString &action,
                       const QString &object, const QString &content, const ChangedParts &parts);
    // The program itself, for the entries it writes when it brings older books up to date.
    static Operator programOperator();
    // The first entry of books that had no log: what they held when the log began.
    static void start(Database &db);

    // SHA-256 (hex) over the previous entry's hash and this entry's fields (the digests only
    // where there are some, so entries written before them hash as they did).
    static QString hashOf(const OperationLogEntry &entry);
    // Every entry, in the order written.
    static std::vector<OperationLogEntry> entries(Database &db);
    // The entries the filter lets through, keeping their places in the whole log.
    static std::vector<OperationLogEntry> entries(Database &db, const OperationLogFilter &filter);
    // The report's columns and an entry's cells under them.
    static QStringList titles();
    static QStringList cells(const OperationLogEntry &entry);

    // Where the log ends now.
    static OperationLogHead head(Database &db);
    // The head as a printed form shows it; empty for books without a log.
    static QString printedHead(Database &db);
    // The hash of the entry at this place (1 for the first); none when the log is shorter.
    static std::optional<QString> hashAt(Database &db, qint64 ordinal);
    // Whether the log still holds the anchored head: its entry at that place, with that hash.
    static bool holds(Database &db, const OperationLogHead &anchor);

    // The breaks of the chain, one text each; empty when the log is whole.
    static QStringList chainProblems(Database &db);
    static QStringList chainProblems(const std::vector<OperationLogEntry> &log);

    // A voucher's lines as one short text: "科目 借/贷 金额 摘要; ...".
    static QString voucherLinesText(Database &db, int year, int number, int month);
    // "3 月 12 号"
    static QString voucherName(int number, int month);
};
