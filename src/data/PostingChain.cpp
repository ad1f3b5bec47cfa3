// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PostingChain.h"

#include "data/Database.h"
#include "data/RowReader.h"
#include "data/RowWriter.h"
#include "data/Sha256.h"
#include "data/SqlDates.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lines in date order, as the index on (入账日期, 凭证编号) holds them, so a year is read
// without a sort; a voucher's lines come by date, then as they were written, which is the
// order its hash takes them in. The marks are left out of the hash (an audit follows the
// posting, and a batch hashes its lines before it marks them); 记账编号 is read to count the
// posted lines.
const QString kLines = QStringLiteral(
    "select 凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, 发票, "
    "资产编码, 流量编码, 主项目编码, 次项目编码, 附件, 制单编号, 记账编号, 审核编号 from 凭证 "
    "where 入账日期 between ? and ? %1 order by 入账日期, 凭证编号, rowid");
constexpr int kHashedColumns = 14;
constexpr int kPosterColumn = 15;
constexpr int kAuditorColumn = 16;

void appendLine(std::string &bytes, const RowReader &row) {
    // Texts, dates and integers read alike on both engines; the quantities (REAL) are
    // written as numbers, as engines spell them differently.
    for (int column = 1; column <= kHashedColumns; ++column) {
        if (column == 6 || column == 7) {
            // Most lines carry no quantity; formatting a double is the costly part of a line.
            const double quantity = row.number(column);
            if (quantity == 0 && !std::signbit(quantity))
                bytes += '0';
            else
                bytes += QByteArray::number(quantity).toStdString();
        } else {
            row.appendUtf8(column, bytes);
        }
        bytes += '\x1f';
    }
    bytes += '\x1e';
}

// The posting hash keeps the quantities to six digits, as it always has; the digest the
// operation log records adds them exactly (the shortest text that reads back the same double).
void appendExactQuantities(std::string &bytes, const RowReader &row) {
    for (const int column : {6, 7}) {
        const double quantity = row.number(column);
        if (quantity == 0 && !std::signbit(quantity))
            bytes += '0';
        else
            bytes +=
                QByteArray::number(quantity, 'g', QLocale::FloatingPointShortest).toStdString();
        bytes += '\x1f';
    }
    bytes += '\x1e';
}

// A voucher as read from 凭证: the hash of its lines (only for the vouchers asked for), how
// many lines it has and how many of them carry a poster.
struct VoucherRead {
    qint64 key = 0;
    QByteArray linesHash;
    QByteArray digest; // the lines with exact quantities, marks left out
    int lines = 0;
    int postedLines = 0;
    int auditedLines = 0;
    bool markedPosted() const { return postedLines > 0; }
};

// A month's lines as they are read: one buffer, cut into runs of one voucher's lines that
// follow one another (a voucher's lines on one date come together). Once the month is read,
// each voucher's runs are hashed in the order they came, so no voucher needs a buffer of its
// own.
class MonthLines {
public:
    void addLine(qint64 key, const RowReader &row, bool posted, bool audited,
                 const std::function<bool(qint64)> &wanted) {
        if (m_runs.empty() || m_runs.back().key != key)
            m_runs.push_back({key, m_bytes.size(), m_bytes.size(), m_exact.size(), m_exact.size(),
                              0, 0, 0, wanted(key)});
        Run &run = m_runs.back();
        if (run.wanted) {
            appendLine(m_bytes, row);
            appendExactQuantities(m_exact, row);
        }
        run.end = m_bytes.size();
        run.exactEnd = m_exact.size();
        ++run.lines;
        if (posted)
            ++run.postedLines;
        if (audited)
            ++run.auditedLines;
    }

    // The month's vouchers in the order of their numbers, appended to `read`.
    void finish(std::vector<VoucherRead> &read) {
        std::stable_sort(m_runs.begin(), m_runs.end(),
                         [](const Run &a, const Run &b) { return a.key < b.key; });
        std::string joined;
        for (auto first = m_runs.cbegin(); first != m_runs.cend();) {
            auto last = first + 1;
            while (last != m_runs.cend() && last->key == first->key)
                ++last;
            VoucherRead voucher{first->key, {}, {}, 0, 0, 0};
            for (auto run = first; run != last; ++run) {
                voucher.lines += run->lines;
                voucher.postedLines += run->postedLines;
                voucher.auditedLines += run->auditedLines;
            }
            if (first->wanted) {
                voucher.linesHash = sha256::hex(linesOf(first, last, joined));
                // One buffer for every voucher of a year's read.
                m_digestInput.assign(voucher.linesHash.constData(),
                                     size_t(voucher.linesHash.size()));
                m_digestInput += '\x1d';
                for (auto run = first; run != last; ++run)
                    m_digestInput.append(m_exact, run->exactBegin, run->exactEnd - run->exactBegin);
                voucher.digest = sha256::hex(QByteArrayView(m_digestInput));
            }
            read.push_back(std::move(voucher));
            first = last;
        }
        m_runs.clear();
        m_bytes.clear();
        m_exact.clear();
    }

private:
    struct Run {
        qint64 key;
        size_t begin;
        size_t end;
        size_t exactBegin;
        size_t exactEnd;
        int lines;
        int postedLines;
        int auditedLines;
        bool wanted;
    };

    QByteArrayView linesOf(std::vector<Run>::const_iterator first,
                           std::vector<Run>::const_iterator last, std::string &joined) const {
        if (last - first == 1)
            return QByteArrayView(m_bytes.data() + first->begin,
                                  qsizetype(first->end - first->begin));
        joined.clear();
        for (auto run = first; run != last; ++run)
            joined.append(m_bytes, run->begin, run->end - run->begin);
        return QByteArrayView(joined);
    }

    std::string m_bytes;
    std::string m_exact;
    std::string m_digestInput;
    std::vector<Run> m_runs;
};

// Reads the lines between the bounds (of one number, when not 0) once, month by month.
std::vector<VoucherRead> readVouchers(Database &db, const QVariantList &bounds, int number,
                                      const std::function<bool(qint64)> &wanted) {
    std::vector<VoucherRead> read;
    MonthLines month;
    int monthRead = 0;
    RowReader row(db, kLines.arg(number > 0 ? QStringLiteral("and 凭证编号=?") : QString()),
                  number > 0 ? bounds + QVariantList{number} : bounds);
    while (row.next()) {
        // 'YYYY-MM-DD': the month without a date parse per line.
        const QByteArray date = row.utf8(1);
        const int lineMonth = date.size() >= 7 ? (date[5] - '0') * 10 + (date[6] - '0') : 0;
        if (lineMonth != monthRead) {
            month.finish(read);
            monthRead = lineMonth;
        }
        month.addLine(PostingChain::keyOf(lineMonth, row.integer(0)), row,
                      !row.utf8(kPosterColumn).isEmpty(), !row.utf8(kAuditorColumn).isEmpty(),
                      wanted);
    }
    month.finish(read);
    return read;
}

void appendNumber(std::string &bytes, qint64 number) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    bytes.append(digits, size_t(written.ptr - digits));
}

QByteArray chainHash(QByteArrayView previous, qint64 key, qint64 sequence, QByteArrayView lines,
                     bool cancelled) {
    // A year's posting hashes hundreds of thousands of rows: one buffer serves them all.
    thread_local std::string input;
    input.clear();
    input.append(previous.data(), size_t(previous.size()));
    input += '\x1f';
    appendNumber(input, key);
    input += '\x1f';
    appendNumber(input, sequence);
    input += '\x1f';
    input.append(lines.data(), size_t(lines.size()));
    // A posting row hashes as it always has; a cancellation adds its mark.
    if (cancelled) {
        input += '\x1f';
        input += "已取消";
    }
    return sha256::hex(QByteArrayView(input));
}

// Appends rows to the end of the chain.
class ChainWriter {
public:
    explicit ChainWriter(Database &db)
        : m_rows(db, QStringLiteral("记账哈希"),
                 {QStringLiteral("凭证编号"), QStringLiteral("入账日期月份"),
                  QStringLiteral("序号"), QStringLiteral("分录哈希"), QStringLiteral("前哈希"),
                  QStringLiteral("哈希"), QStringLiteral("已取消")}) {
        QSqlQuery last =
            db.exec(QStringLiteral("select 序号, 哈希 from 记账哈希 order by 序号 desc limit 1"));
        if (last.next()) {
            m_sequence = last.value(0).toLongLong();
            m_previous = last.value(1).toString().toLatin1();
        }
    }

    void append(qint64 key, const QByteArray &lines, bool cancelled) {
        ++m_sequence;
        QByteArray hash = chainHash(m_previous, key, m_sequence, lines, cancelled);
        m_rows.add({qint64(PostingChain::numberOf(key)), qint64(PostingChain::monthOf(key)),
                    m_sequence, lines, m_previous, hash, qint64(cancelled ? 1 : 0)});
        m_previous = std::move(hash);
    }

    // Writes what is pending; called once the rows are all appended.
    void finish() { m_rows.finish(); }

private:
    RowWriter m_rows;
    qint64 m_sequence = 0;
    QByteArray m_previous;
};

QString voucherText(qint64 key) {
    return QStringLiteral("凭证 %1 月 %2 号")
        .arg(PostingChain::monthOf(key))
        .arg(PostingChain::numberOf(key));
}

QList<qint64> sorted(const QSet<qint64> &keys) {
    QList<qint64> list = keys.values();
    std::sort(list.begin(), list.end());
    return list;
}

// A file's reader hands out views of the row that the next step overwrites.
QByteArray ownCopy(QByteArray view) {
    view.detach();
    return view;
}

// Walks the chain from its start: the hashes of the vouchers whose last row is a posting, and
// the rows that do not hash to what they state.
struct ChainWalk {
    QHash<qint64, QByteArray> posted;
    QStringList broken;
};

// Books not yet brought up to date (verify reads them as they are) flag a cancelled posting
// on its own row, which was hashed before the flag was set.
ChainWalk walkChain(Database &db, bool olderChain = false) {
    ChainWalk walk;
    QByteArray previous;
    RowReader chain(db,
                    QStringLiteral("select 凭证编号, 入账日期月份, 序号, 分录哈希, 前哈希, 哈希, "
                                   "已取消 from 记账哈希 order by 序号"),
                    {});
    while (chain.next()) {
        const qint64 key = PostingChain::keyOf(chain.integer(1), chain.integer(0));
        const QByteArray lines = ownCopy(chain.utf8(3));
        const QByteArray stated = chain.utf8(4);
        const QByteArray hash = ownCopy(chain.utf8(5));
        const bool cancelled = chain.integer(6) != 0;
        const bool hashedCancelled = cancelled && !olderChain;
        if (stated != previous ||
            chainHash(stated, key, chain.integer(2), lines, hashedCancelled) != hash)
            walk.broken << QStringLiteral("%1的记账记录被改动").arg(voucherText(key));
        if (cancelled)
            walk.posted.remove(key);
        else
            walk.posted.insert(key, lines);
        previous = hash;
    }
    return walk;
}

const QVariantList kAnyDate{QStringLiteral("0000-01-01"), QStringLiteral("9999-12-31")};

} // namespace

void PostingChain::record(Database &db, int year, int month, const QSet<qint64> &keys) {
    if (keys.isEmpty())
        return;
    // One voucher is read alone; a batch reads its month once.
    const int single = keys.size() == 1 ? numberOf(*keys.begin()) : 0;
    const std::vector<VoucherRead> vouchers =
        readVouchers(db, sqlDates::monthBounds(year, month), single,
                     [&](qint64 key) { return keys.contains(key); });
    // Written after the read: on a server nothing else may run during it.
    ChainWriter chain(db);
    for (const VoucherRead &voucher : vouchers) {
        if (!voucher.linesHash.isEmpty())
            chain.append(voucher.key, voucher.linesHash, false);
    }
    chain.finish();
}

int PostingChain::MonthPosting::unpostedLines() const {
    return m_unpostedLines;
}

PostingChain::MonthPosting PostingChain::readMonthToPost(Database &db, int year, int month) {
    std::vector<VoucherRead> vouchers =
        readVouchers(db, sqlDates::monthBounds(year, month), 0, [](qint64) { return true; });
    MonthPosting posting;
    for (VoucherRead &voucher : vouchers) {
        const int unposted = voucher.lines - voucher.postedLines;
        if (unposted == 0)
            continue;
        posting.m_unpostedLines += unposted;
        posting.m_vouchers.emplace_back(voucher.key, std::move(voucher.linesHash));
    }
    return posting;
}

void PostingChain::record(Database &db, const MonthPosting &posting) {
    ChainWriter chain(db);
    for (const auto &[key, linesHash] : posting.m_vouchers)
        chain.append(key, linesHash, false);
    chain.finish();
}

void PostingChain::cancel(Database &db, const QSet<qint64> &keys) {
    ChainWriter chain(db);
    for (const qint64 key : sorted(keys))
        chain.append(key, QByteArray(), true);
    chain.finish();
}

int PostingChain::adopt(Database &db) {
    // Cancellations used to flag the posting row itself. Walked that way, the chain tells
    // which vouchers are posted now; the flagged others stay cancelled through rows of their
    // own.
    const QHash<qint64, QByteArray> posted = walkChain(db, true).posted;
    QSqlQuery flagged = db.exec(
        QStringLiteral("select distinct 凭证编号, 入账日期月份 from 记账哈希 where 已取消=1"));
    QSet<qint64> cancelled;
    while (flagged.next()) {
        const qint64 key = keyOf(flagged.value(1).toInt(), flagged.value(0).toInt());
        if (!posted.contains(key))
            cancelled.insert(key);
    }
    db.exec(QStringLiteral("update 记账哈希 set 已取消=0 where 已取消=1"));
    cancel(db, cancelled);

    const std::vector<VoucherRead> vouchers =
        readVouchers(db, kAnyDate, 0, [&](qint64 key) { return !posted.contains(key); });
    ChainWriter chain(db);
    int recorded = 0;
    for (const VoucherRead &voucher : vouchers) {
        if (voucher.markedPosted() && !voucher.linesHash.isEmpty()) {
            chain.append(voucher.key, voucher.linesHash, false);
            ++recorded;
        }
    }
    chain.finish();
    return recorded;
}

std::vector<PostingChain::VoucherDigest> PostingChain::digests(Database &db, int year, int month,
                                                               int number) {
    std::vector<VoucherDigest> result;
    for (VoucherRead &voucher :
         readVouchers(db, sqlDates::monthBounds(year, month), number, [](qint64) { return true; }))
        result.push_back(
            {voucher.key, std::move(voucher.digest), voucher.lines, voucher.auditedLines});
    return result;
}

QStringList PostingChain::problems(Database &db, int year, std::vector<VoucherDigest> *digests) {
    // Before version 8 vouchers posted earlier than the chain had no rows of it.
    const bool olderChain = db.userVersion() < 8;
    const QVariantList yearBounds{sqlDates::toText(QDate(year, 1, 1)),
                                  sqlDates::toText(QDate(year, 12, 31))};
    // The lines are read and hashed on a second connection while this one walks the chain.
    // Inside a transaction another connection would not see its changes: all is read here.
    std::future<std::vector<VoucherRead>> hashing;
    if (!db.inTransaction())
        hashing = std::async(std::launch::async, [&db, &yearBounds] {
            const std::unique_ptr<Database> own = db.connectAgain();
            return readVouchers(*own, yearBounds, 0, [](qint64) { return true; });
        });
    ChainWalk walk = walkChain(db, olderChain);
    QStringList problems = walk.broken;
    const std::vector<VoucherRead> vouchers =
        hashing.valid() ? hashing.get()
                        : readVouchers(db, yearBounds, 0, [](qint64) { return true; });
    qsizetype seen = 0;
    if (digests)
        digests->reserve(digests->size() + vouchers.size());
    for (const VoucherRead &voucher : vouchers) {
        if (digests)
            digests->push_back({voucher.key, voucher.digest, voucher.lines, voucher.auditedLines});
        // The program marks a voucher's lines together; some of them marked is a change made
        // behind it.
        if (voucher.postedLines > 0 && voucher.postedLines < voucher.lines)
            problems << QStringLiteral("%1有 %2 行分录的记账标记被改动")
                            .arg(voucherText(voucher.key))
                            .arg(voucher.lines - voucher.postedLines);
        const auto found = walk.posted.constFind(voucher.key);
        if (found == walk.posted.cend()) {
            if (voucher.markedPosted() && !olderChain)
                problems
                    << QStringLiteral("%1已记账, 但没有记账记录").arg(voucherText(voucher.key));
            continue;
        }
        ++seen;
        if (*found != voucher.linesHash)
            problems << QStringLiteral("%1记账后被改动").arg(voucherText(voucher.key));
        // The program cancels a posting with a row of the chain; a mark taken away without
        // one, or the last cancellation cut off the chain, leaves a posting unmatched.
        else if (!voucher.markedPosted())
            problems << QStringLiteral("%1有记账记录, 但未记账").arg(voucherText(voucher.key));
    }
    if (seen == walk.posted.size())
        return problems;
    // Posted vouchers whose lines are gone altogether.
    QSet<qint64> read;
    for (const VoucherRead &voucher : vouchers)
        read.insert(voucher.key);
    QList<qint64> missing;
    for (auto it = walk.posted.cbegin(); it != walk.posted.cend(); ++it) {
        if (!read.contains(it.key()))
            missing << it.key();
    }
    std::sort(missing.begin(), missing.end());
    for (const qint64 key : missing)
        problems << QStringLiteral("%1记账后被改动").arg(voucherText(key));
    return problems;
}
