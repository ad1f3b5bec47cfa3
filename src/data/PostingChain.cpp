#include "data/PostingChain.h"

#include "data/Database.h"
#include "data/RowReader.h"
#include "data/SqlDates.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The lines in date order, as the index on (入账日期, 凭证编号) holds them, so a year is read
// without a sort; a voucher's lines come by date, then as they were written, which is the
// order its hash takes them in. The marks are left out of the hash (an audit follows the
// posting); 记账编号 is read to find vouchers marked posted without a record.
const QString kLines = QStringLiteral(
    "select 凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, 发票, "
    "资产编码, 流量编码, 主项目编码, 次项目编码, 附件, 制单编号, 记账编号 from 凭证 "
    "where 入账日期 between ? and ? %1 order by 入账日期, 凭证编号, rowid");
constexpr int kHashedColumns = 14;
constexpr int kPosterColumn = 15;

void addLine(QByteArray &bytes, const RowReader &row) {
    // Texts, dates and integers read alike on both engines; the quantities (REAL) are
    // written as numbers, as engines spell them differently.
    for (int column = 1; column <= kHashedColumns; ++column) {
        if (column == 6 || column == 7)
            bytes += QByteArray::number(row.number(column));
        else
            bytes += row.utf8(column);
        bytes += '\x1f';
    }
    bytes += '\x1e';
}

QString sha256Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A voucher as read from 凭证: the hash of its lines (only for the vouchers asked for) and
// whether any of its lines carries a poster.
struct VoucherRead {
    qint64 key = 0;
    QString linesHash;
    bool markedPosted = false;
};

// Reads the lines between the bounds (of one number, when not 0) once. A month's vouchers are
// gathered until the read passes the month, then hashed in the order of their numbers.
std::vector<VoucherRead> readVouchers(Database &db, const QVariantList &bounds, int number,
                                      const std::function<bool(qint64)> &wanted) {
    struct Gathered {
        QByteArray lines;
        bool wanted = false;
        bool markedPosted = false;
    };
    std::vector<VoucherRead> read;
    QHash<qint64, Gathered> month;
    int monthRead = 0;
    auto finishMonth = [&] {
        QList<qint64> keys = month.keys();
        std::sort(keys.begin(), keys.end());
        for (const qint64 key : keys) {
            const Gathered &voucher = month[key];
            read.push_back(
                {key, voucher.wanted ? sha256Hex(voucher.lines) : QString(), voucher.markedPosted});
        }
        month.clear();
    };
    RowReader row(db, kLines.arg(number > 0 ? QStringLiteral("and 凭证编号=?") : QString()),
                  number > 0 ? bounds + QVariantList{number} : bounds);
    while (row.next()) {
        // 'YYYY-MM-DD': the month without a date parse per line.
        const int lineMonth = row.utf8(1).mid(5, 2).toInt();
        if (lineMonth != monthRead) {
            finishMonth();
            monthRead = lineMonth;
        }
        const qint64 key = PostingChain::keyOf(lineMonth, row.integer(0));
        auto found = month.find(key);
        if (found == month.end()) {
            found = month.insert(key, {});
            found->wanted = wanted(key);
        }
        if (found->wanted)
            addLine(found->lines, row);
        if (!row.utf8(kPosterColumn).isEmpty())
            found->markedPosted = true;
    }
    finishMonth();
    return read;
}

QString chainHash(const QString &previous, qint64 key, qint64 sequence, const QString &lines,
                  bool cancelled) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous.toLatin1());
    QList<QByteArray> parts{QByteArray::number(key), QByteArray::number(sequence),
                            lines.toLatin1()};
    // A posting row hashes as it always has; a cancellation adds its mark.
    if (cancelled)
        parts << QStringLiteral("已取消").toUtf8();
    for (const QByteArray &part : parts) {
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(part);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Appends rows to the end of the chain.
class ChainWriter {
public:
    explicit ChainWriter(Database &db)
        : m_insert(db.prepare(QStringLiteral(
              "insert into 记账哈希 (凭证编号, 入账日期月份, 序号, 分录哈希, 前哈希, 哈希, 已取消) "
              "values (?,?,?,?,?,?,?)"))) {
        QSqlQuery last =
            db.exec(QStringLiteral("select 序号, 哈希 from 记账哈希 order by 序号 desc limit 1"));
        if (last.next()) {
            m_sequence = last.value(0).toLongLong();
            m_previous = last.value(1).toString();
        }
    }

    void append(qint64 key, const QString &lines, bool cancelled) {
        ++m_sequence;
        const QString hash = chainHash(m_previous, key, m_sequence, lines, cancelled);
        Database::run(m_insert, {PostingChain::numberOf(key), PostingChain::monthOf(key),
                                 m_sequence, lines, m_previous, hash, cancelled ? 1 : 0});
        m_previous = hash;
    }

private:
    QSqlQuery m_insert;
    qint64 m_sequence = 0;
    QString m_previous;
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

// Walks the chain from its start: the hashes of the vouchers whose last row is a posting, and
// the rows that do not hash to what they state.
struct ChainWalk {
    QHash<qint64, QString> posted;
    QStringList broken;
};

// Books not yet brought up to date (verify reads them as they are) flag a cancelled posting
// on its own row, which was hashed before the flag was set.
ChainWalk walkChain(Database &db, bool olderChain = false) {
    ChainWalk walk;
    QString previous;
    RowReader chain(db,
                    QStringLiteral("select 凭证编号, 入账日期月份, 序号, 分录哈希, 前哈希, 哈希, "
                                   "已取消 from 记账哈希 order by 序号"),
                    {});
    while (chain.next()) {
        const qint64 key = PostingChain::keyOf(chain.integer(1), chain.integer(0));
        const QString lines = chain.text(3);
        const QString stated = chain.text(4);
        const QString hash = chain.text(5);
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
}

void PostingChain::cancel(Database &db, const QSet<qint64> &keys) {
    ChainWriter chain(db);
    for (const qint64 key : sorted(keys))
        chain.append(key, QString(), true);
}

int PostingChain::adopt(Database &db) {
    // Cancellations used to flag the posting row itself; where that row is still a voucher's
    // last, the voucher stays cancelled through a row of its own.
    QSqlQuery flagged = db.exec(QStringLiteral(
        "select 凭证编号, 入账日期月份 from 记账哈希 as h where 已取消=1 and 序号=(select "
        "max(序号) from 记账哈希 where 凭证编号=h.凭证编号 and 入账日期月份=h.入账日期月份)"));
    QSet<qint64> cancelled;
    while (flagged.next())
        cancelled.insert(keyOf(flagged.value(1).toInt(), flagged.value(0).toInt()));
    db.exec(QStringLiteral("update 记账哈希 set 已取消=0 where 已取消=1"));
    cancel(db, cancelled);

    const QHash<qint64, QString> posted = walkChain(db).posted;
    const std::vector<VoucherRead> vouchers =
        readVouchers(db, kAnyDate, 0, [&](qint64 key) { return !posted.contains(key); });
    ChainWriter chain(db);
    int recorded = 0;
    for (const VoucherRead &voucher : vouchers) {
        if (voucher.markedPosted && !voucher.linesHash.isEmpty()) {
            chain.append(voucher.key, voucher.linesHash, false);
            ++recorded;
        }
    }
    return recorded;
}

QStringList PostingChain::problems(Database &db, int year) {
    // Before version 8 vouchers posted earlier than the chain had no rows of it.
    const bool olderChain = db.userVersion() < 8;
    ChainWalk walk = walkChain(db, olderChain);
    QStringList problems = walk.broken;
    QHash<qint64, QString> unseen = walk.posted;
    const std::vector<VoucherRead> vouchers = readVouchers(
        db, {sqlDates::toText(QDate(year, 1, 1)), sqlDates::toText(QDate(year, 12, 31))}, 0,
        [&](qint64 key) { return walk.posted.contains(key); });
    for (const VoucherRead &voucher : vouchers) {
        const auto found = walk.posted.constFind(voucher.key);
        if (found == walk.posted.cend()) {
            if (voucher.markedPosted && !olderChain)
                problems
                    << QStringLiteral("%1已记账, 但没有记账记录").arg(voucherText(voucher.key));
            continue;
        }
        unseen.remove(voucher.key);
        if (*found != voucher.linesHash)
            problems << QStringLiteral("%1记账后被改动").arg(voucherText(voucher.key));
        // The program cancels a posting with a row of the chain; a mark taken away without
        // one, or the last cancellation cut off the chain, leaves a posting unmatched.
        else if (!voucher.markedPosted)
            problems << QStringLiteral("%1有记账记录, 但未记账").arg(voucherText(voucher.key));
    }
    QList<qint64> missing = unseen.keys();
    std::sort(missing.begin(), missing.end());
    for (const qint64 key : missing)
        problems << QStringLiteral("%1记账后被改动").arg(voucherText(key));
    return problems;
}
