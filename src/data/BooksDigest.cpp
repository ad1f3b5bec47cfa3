// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/BooksDigest.h"

#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/Sha256.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <string>

namespace {

// Replay::take and loggedVersion tell a record's lines apart by these prefixes, so the lines
// ChangedParts::record writes and the parsing below must use the same strings.
const QString kTablePart = QStringLiteral("表:");
const QString kClosingPart = QStringLiteral("结账:");
const QString kVoucherPart = QStringLiteral("凭证:");
const QString kVersionPart = QStringLiteral("版本");
const QString kClosingTable = QStringLiteral("结账");
// What a voucher that does not exist is recorded as.
const QByteArray kNone = QByteArrayLiteral("-");
constexpr int kMonths = 12;

// A set of rows hashed row by row, the row hashes sorted: the digest does not depend on the
// order the engine returns them in, nor on rowids a rewrite renumbers.
QByteArray rowsDigest(Database &db, const QString &table, const QString &where,
                      const QVariantList &values) {
    // The columns come from the schema, not from the table as it stands, so a column added behind
    // the program does not change the digest and a dropped one makes the read throw.
    const QStringList columns = schema::columnsOf(table);
    const QStringList reals = schema::realColumnsOf(table);
    QList<bool> isReal;
    for (const QString &column : columns)
        isReal << reals.contains(column);
    RowReader row(db,
                  QStringLiteral("select %1 from %2 %3")
                      .arg(columns.join(QStringLiteral(", ")), table, where),
                  values);
    std::vector<QByteArray> hashes;
    std::string bytes;
    while (row.next()) {
        bytes.clear();
        for (int column = 0; column < columns.size(); ++column) {
            // Reals exactly: the shortest text that reads back the same double.
            if (isReal.at(column))
                bytes += QByteArray::number(row.number(column), 'g', QLocale::FloatingPointShortest)
                             .toStdString();
            else
                row.appendUtf8(column, bytes);
            // A separator after each column keeps the columns apart: "ab","c" and "a","bc" give
            // different bytes.
            bytes += '\x1f';
        }
        hashes.push_back(sha256::hex(QByteArrayView(bytes)));
    }
    // The sorted hashes are joined with a newline each, 65 bytes per row (64 hex characters and
    // the newline). With no rows, joined stays empty, so an empty set's digest equals sha256 of an
    // empty array, the emptyDigest that problems compares unlogged parts with.
    std::sort(hashes.begin(), hashes.end());
    QByteArray joined;
    joined.reserve(qsizetype(hashes.size()) * 65);
    for (const QByteArray &hash : hashes)
        joined += hash + '\n';
    return sha256::hex(joined);
}

QByteArray tableDigest(Database &db, const QString &table) {
    return rowsDigest(db, table, QString(), {});
}

QByteArray closingDigest(Database &db, int period) {
    return rowsDigest(db, kClosingTable, QStringLiteral("where 结账期间=?"), {period});
}

// A month's vouchers in number order, each with its digest.
using MonthVouchers = QMap<int, QByteArray>;

// QMap iterates by key, so the text lists vouchers by number, such as "3:<digest>\n7:<digest>\n";
// a month with no vouchers gives the empty digest.
QByteArray monthDigest(const MonthVouchers &vouchers) {
    QByteArray joined;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
        joined += QByteArray::number(it.key()) + ':' + it.value() + '\n';
    return sha256::hex(joined);
}

MonthVouchers readMonth(Database &db, int year, int month) {
    MonthVouchers vouchers;
    for (PostingChain::VoucherDigest &voucher : PostingChain::digests(db, year, month))
        vouchers.insert(PostingChain::numberOf(voucher.key), voucher.digest);
    return vouchers;
}

// kNone stands for an absent voucher, so a voucher created by the change records "-" before it and
// a deleted one "-" after it.
QByteArray voucherDigest(Database &db, int year, int month, int number) {
    const std::vector<PostingChain::VoucherDigest> read =
        PostingChain::digests(db, year, month, number);
    return read.empty() ? kNone : read.front().digest;
}

// The year is the first four characters of the earliest 入账日期; with no vouchers the value is null,
// its text empty, and the year 0.
int yearOfBooks(Database &db) {
    const QString first =
        db.scalar(QStringLiteral("select min(入账日期) from 凭证")).toString().left(4);
    return first.toInt();
}

QList<int> closingPeriods(Database &db) {
    QList<int> periods;
    QSqlQuery query =
        db.exec(QStringLiteral("select distinct 结账期间 from 结账 order by 结账期间"));
    while (query.next())
        periods << query.value(0).toInt();
    return periods;
}

} // namespace

ChangedParts::ChangedParts(std::initializer_list<QString> tables) : m_tables(tables) {}

// Adding the same table, period or month twice keeps one entry, so one record never carries a part
// twice.
ChangedParts &ChangedParts::table(const QString &table) {
    if (!m_tables.contains(table))
        m_tables << table;
    return *this;
}

ChangedParts &ChangedParts::closing(int period) {
    if (!m_closings.contains(period))
        m_closings << period;
    return *this;
}

ChangedParts &ChangedParts::month(int year, int month) {
    // One year serves every month and voucher of the record; the last year given wins.
    m_year = year;
    if (!m_months.contains(month))
        m_months << month;
    return *this;
}

ChangedParts &ChangedParts::voucherBefore(Database &db, int year, int month, int number) {
    m_year = year;
    // Only the first call for a voucher reads its digest, so when a change touches it several
    // times, the "before" is its state at the start of the change.
    for (const Voucher &voucher : std::as_const(m_vouchers)) {
        if (voucher.month == month && voucher.number == number)
            return *this;
    }
    m_vouchers.push_back({month, number, voucherDigest(db, year, month, number)});
    return *this;
}

ChangedParts ChangedParts::everything(Database &db) {
    ChangedParts parts;
    for (const QString &table : booksDigest::wholeTables())
        parts.table(table);
    QList<int> periods = closingPeriods(db);
    // Periods 0 to 12 are added besides those present, so a period without rows is recorded with
    // the empty digest; closing drops the repeats.
    for (int period = 0; period <= kMonths; ++period)
        periods << period;
    for (const int period : std::as_const(periods))
        parts.closing(period);
    const int year = yearOfBooks(db);
    for (int month = 1; month <= kMonths; ++month)
        parts.month(year, month);
    // Setting the version makes isEmpty false and makes record write the version line, which
    // loggedVersion reads back.
    parts.m_version = schema::kAccountSetVersion;
    return parts;
}

bool ChangedParts::isEmpty() const {
    return m_tables.isEmpty() && m_closings.isEmpty() && m_months.isEmpty() &&
           m_vouchers.isEmpty() && m_version == 0;
}

// The digests are read when this runs, so it must be called after the change is written; only a
// voucher's "before" was read earlier, by voucherBefore.
QString ChangedParts::record(Database &db) const {
    QStringList lines;
    if (m_version > 0)
        lines << QStringLiteral("%1=%2").arg(kVersionPart).arg(m_version);
    for (const QString &table : m_tables)
        lines << kTablePart + table + QLatin1Char('=') +
                     QString::fromLatin1(tableDigest(db, table));
    for (const int period : m_closings)
        lines << kClosingPart + QString::number(period) + QLatin1Char('=') +
                     QString::fromLatin1(closingDigest(db, period));
    for (const int month : m_months)
        lines << kVoucherPart + QString::number(month) + QLatin1Char('=') +
                     QString::fromLatin1(monthDigest(readMonth(db, m_year, month)));
    for (const Voucher &voucher : m_vouchers)
        lines << QStringLiteral("%1%2:%3=%4>%5")
                     .arg(kVoucherPart)
                     .arg(voucher.month)
                     .arg(voucher.number)
                     .arg(QString::fromLatin1(voucher.before),
                          QString::fromLatin1(
                              voucherDigest(db, m_year, voucher.month, voucher.number)));
    return lines.join(QLatin1Char('\n'));
}

namespace booksDigest {

namespace {

struct Logged {
    QByteArray digest;
    // Ordinal 0 means no entry recorded the part; the checks then expect the empty digest.
    int ordinal = 0;
};

// A voucher changed by the program since its month's last digest: what it was at its first
// change and what it became at its last.
struct VoucherTrail {
    QByteArray first;
    QByteArray last;
    int ordinal = 0;
    int brokenAt = 0; // the entry before which it changed behind the program, if any
};

struct MonthLog {
    Logged whole;
    QMap<int, VoucherTrail> trails;
};

// The last digests the log kept, replayed in order.
struct Replay {
    QHash<QString, Logged> tables;
    QMap<int, Logged> closings;
    QMap<int, MonthLog> months;
    bool any = false;

    // Entries are taken in log order and later lines overwrite earlier ones, so each part ends
    // with its last logged digest. Lines without '=' are skipped; any line with '=', the version
    // line included, sets `any`.
    void take(const OperationLogEntry &entry) {
        for (const QString &line : entry.digests.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString part = line.left(equals);
            const QByteArray value = line.mid(equals + 1).toLatin1();
            any = true;
            if (part.startsWith(kTablePart))
                tables.insert(part.mid(kTablePart.size()), {value, entry.ordinal});
            else if (part.startsWith(kClosingPart))
                closings.insert(part.mid(kClosingPart.size()).toInt(), {value, entry.ordinal});
            else if (part.startsWith(kVoucherPart))
                takeVoucher(part.mid(kVoucherPart.size()), value, entry.ordinal);
        }
    }

    void takeVoucher(const QString &part, const QByteArray &value, int ordinal) {
        const QStringList numbers = part.split(QLatin1Char(':'));
        MonthLog &month = months[numbers.value(0).toInt()];
        // A whole-month line restarts the month: its digest now covers its vouchers as they stood,
        // so earlier trails no longer apply.
        if (numbers.size() == 1) {
            month.whole = {value, ordinal};
            month.trails.clear();
            return;
        }
        const qsizetype arrow = value.indexOf('>');
        const QByteArray before = value.left(arrow);
        const QByteArray after = value.mid(arrow + 1);
        const int number = numbers.value(1).toInt();
        auto trail = month.trails.find(number);
        // The first change since the month's digest fixes `first`. A later entry whose "before" is
        // not the last recorded "after" means the voucher changed between the two entries behind
        // the program; brokenAt keeps the first such entry.
        if (trail == month.trails.end()) {
            month.trails.insert(number, {before, after, ordinal, 0});
            return;
        }
        if (trail->last != before && trail->brokenAt == 0)
            trail->brokenAt = ordinal;
        trail->last = after;
        trail->ordinal = ordinal;
    }
};

QString against(int ordinal) {
    return ordinal > 0 ? QStringLiteral("与第 %1 条操作日志记下的不符").arg(ordinal)
                       : QStringLiteral("操作日志中没有它的记录");
}

QString closingName(int period) {
    return period == 0 ? QStringLiteral("期初余额") : QStringLiteral("%1 月的结账记录").arg(period);
}

QString voucherName(int month, int number) {
    return QStringLiteral("凭证 %1 月 %2 号").arg(month).arg(number);
}

// `current` is taken by value and rolled back here. Each trailed voucher is first compared with
// its last logged state, then put back to its `first` state (removed if it did not exist), so the
// month can be compared with its last whole digest. For example: the digest saw vouchers 1 and 2;
// entries then added 3 and changed 2 from d2 to e2; rollback removes 3 and restores d2, and the
// digest matches again.
void checkMonth(int month, const MonthLog &logged, MonthVouchers current,
                const QByteArray &emptyDigest, QStringList &found) {
    for (auto it = logged.trails.cbegin(); it != logged.trails.cend(); ++it) {
        const VoucherTrail &trail = it.value();
        const QByteArray now = current.value(it.key(), kNone);
        if (trail.brokenAt > 0)
            found << QStringLiteral("%1在第 %2 条操作日志之前被本程序之外的手段改动")
                         .arg(voucherName(month, it.key()))
                         .arg(trail.brokenAt);
        if (now != trail.last)
            found << QStringLiteral("%1在本程序之外被%2 (%3)")
                         .arg(voucherName(month, it.key()),
                              now == kNone          ? QStringLiteral("删除")
                              : trail.last == kNone ? QStringLiteral("加入")
                                                    : QStringLiteral("改动"),
                              against(trail.ordinal));
        // The month as it was at its last digest: these vouchers as they were then.
        if (trail.first == kNone)
            current.remove(it.key());
        else
            current.insert(it.key(), trail.first);
    }
    // A month never logged whole is expected to have no vouchers apart from those the trails put
    // back.
    const QByteArray expected = logged.whole.ordinal > 0 ? logged.whole.digest : emptyDigest;
    if (monthDigest(current) != expected)
        found << QStringLiteral("%1 月的凭证在本程序之外被改动、删除或加入 (%2)")
                     .arg(month)
                     .arg(against(logged.whole.ordinal));
}

} // namespace

QStringList wholeTables() {
    QStringList tables = schema::accountSetTables();
    for (const QString &left : {QStringLiteral("凭证"), QStringLiteral("结账"),
                                QStringLiteral("操作日志"), QStringLiteral("记账哈希")})
        tables.removeAll(left);
    return tables;
}

// The highest version of any entry counts, not that of the last.
int loggedVersion(const std::vector<OperationLogEntry> &log) {
    int version = 0;
    const QString prefix = kVersionPart + QLatin1Char('=');
    for (const OperationLogEntry &entry : log) {
        for (const QString &line : entry.digests.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(prefix))
                version = std::max(version, line.mid(prefix.size()).toInt());
        }
    }
    return version;
}

QStringList problems(Database &db, const std::vector<OperationLogEntry> &log,
                     const std::vector<PostingChain::VoucherDigest> &vouchers) {
    Replay replay;
    for (const OperationLogEntry &entry : log)
        replay.take(entry);
    QStringList found;
    // A log with entries but no digest line is reported only for books at the current schema
    // version; otherwise books without digests pass.
    if (!replay.any) {
        if (db.userVersion() >= schema::kAccountSetVersion && !log.empty())
            found << QStringLiteral("操作日志中没有账套内容的摘要");
        return found;
    }
    const QByteArray emptyDigest = sha256::hex(QByteArray());
    for (const QString &table : wholeTables()) {
        const Logged logged = replay.tables.value(table);
        if (!db.hasTable(table))
            continue; // named by the schema check
        if (tableDigest(db, table) != (logged.ordinal > 0 ? logged.digest : emptyDigest))
            found << QStringLiteral("表 %1 在本程序之外被改动 (%2)")
                         .arg(table, against(logged.ordinal));
    }
    // Periods present in the books and periods logged are checked alike: a logged period whose
    // rows are all gone now gives the empty digest and is reported, and a present period never
    // logged is compared with the empty digest.
    QList<int> periods = closingPeriods(db);
    for (auto it = replay.closings.cbegin(); it != replay.closings.cend(); ++it)
        periods << it.key();
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    for (const int period : std::as_const(periods)) {
        const Logged logged = replay.closings.value(period);
        if (closingDigest(db, period) != (logged.ordinal > 0 ? logged.digest : emptyDigest))
            found << QStringLiteral("%1在本程序之外被改动 (%2)")
                         .arg(closingName(period), against(logged.ordinal));
    }

    QMap<int, MonthVouchers> current;
    // All twelve months are seeded, so a logged month whose vouchers have all been deleted is
    // still checked.
    for (int month = 1; month <= kMonths; ++month)
        current[month];
    for (const PostingChain::VoucherDigest &voucher : vouchers)
        current[PostingChain::monthOf(voucher.key)].insert(PostingChain::numberOf(voucher.key),
                                                           voucher.digest);
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        checkMonth(it.key(), replay.months.value(it.key()), it.value(), emptyDigest, found);

    // Closing needs every line of the month audited.
    const QList<int> closed = closingPeriods(db);
    // Period 0 never equals a month here, since monthOf keys from vouchers are compared only with
    // closed periods.
    for (const PostingChain::VoucherDigest &voucher : vouchers) {
        const int month = PostingChain::monthOf(voucher.key);
        if (voucher.auditedLines < voucher.lines && closed.contains(month))
            found << QStringLiteral("%1 月已结账, %2却有未审核的分录")
                         .arg(month)
                         .arg(voucherName(month, PostingChain::numberOf(voucher.key)));
    }
    return found;
}

} // namespace booksDigest
