#include "data/PostingChain.h"

#include "data/Database.h"
#include "data/RowReader.h"
#include "data/SqlDates.h"

#include <QCryptographicHash>
#include <QHash>
#include <functional>

namespace {

// The lines of vouchers in the order their hashes are taken: each voucher's lines together,
// in the order they were written. The marks are left out: an audit follows the posting.
const QString kLines = QStringLiteral(
    "select 凭证编号, 入账日期, 凭证摘要, 科目编码, 借方金额, 贷方金额, 入库, 出库, 发票, "
    "资产编码, 流量编码, 主项目编码, 次项目编码, 附件, 制单编号 from 凭证 "
    "where 入账日期 between ? and ? %1 order by 凭证编号, 入账日期, rowid");

void addLine(QCryptographicHash &hash, const RowReader &row) {
    // Texts, dates and integers read alike on both engines; the quantities (REAL) are
    // written as numbers, as engines spell them differently.
    for (int column = 1; column <= 14; ++column) {
        if (column == 6 || column == 7)
            hash.addData(QByteArray::number(row.number(column)));
        else
            hash.addData(row.utf8(column));
        hash.addData(QByteArrayView("\x1f", 1));
    }
    hash.addData(QByteArrayView("\x1e", 1));
}

// Calls `done` with each voucher's key and the hash of its lines, for the vouchers `wanted`
// keeps, reading the lines between the bounds (of one number, when not 0) once.
void hashVouchers(Database &db, const QVariantList &bounds, int number,
                  const std::function<bool(qint64)> &wanted,
                  const std::function<void(qint64, const QString &)> &done) {
    RowReader row(db, kLines.arg(number > 0 ? QStringLiteral("and 凭证编号=?") : QString()),
                  number > 0 ? bounds + QVariantList{number} : bounds);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 current = -1;
    bool keeping = false;
    auto finish = [&] {
        if (current >= 0 && keeping)
            done(current, QString::fromLatin1(hash.result().toHex()));
        hash.reset();
    };
    while (row.next()) {
        // 'YYYY-MM-DD': the month without a date parse per line.
        const qint64 key = PostingChain::keyOf(row.utf8(1).mid(5, 2).toInt(), row.integer(0));
        if (key != current) {
            finish();
            current = key;
            keeping = wanted(key);
        }
        if (keeping)
            addLine(hash, row);
    }
    finish();
}

QString chainHash(const QString &previous, qint64 key, qint64 sequence, const QString &lines) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous.toLatin1());
    for (const QByteArray &part :
         {QByteArray::number(key), QByteArray::number(sequence), lines.toLatin1()}) {
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(part);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString voucherText(qint64 key) {
    return QStringLiteral("凭证 %1 月 %2 号")
        .arg(PostingChain::monthOf(key))
        .arg(PostingChain::numberOf(key));
}

} // namespace

void PostingChain::record(Database &db, int year, int month, const QSet<qint64> &keys) {
    if (keys.isEmpty())
        return;
    QSqlQuery last =
        db.exec(QStringLiteral("select 序号, 哈希 from 记账哈希 order by 序号 desc limit 1"));
    qint64 sequence = 0;
    QString previous;
    if (last.next()) {
        sequence = last.value(0).toLongLong();
        previous = last.value(1).toString();
    }
    QSqlQuery insert = db.prepare(QStringLiteral(
        "insert into 记账哈希 (凭证编号, 入账日期月份, 序号, 分录哈希, 前哈希, 哈希, 已取消) "
        "values (?,?,?,?,?,?,0)"));
    // One voucher is read alone; a batch reads its month once.
    const int single = keys.size() == 1 ? numberOf(*keys.begin()) : 0;
    hashVouchers(
        db, sqlDates::monthBounds(year, month), single,
        [&](qint64 key) { return keys.contains(key); },
        [&](qint64 key, const QString &lines) {
            ++sequence;
            const QString hash = chainHash(previous, key, sequence, lines);
            Database::run(insert, {numberOf(key), month, sequence, lines, previous, hash});
            previous = hash;
        });
}

void PostingChain::cancel(Database &db, int month, const QSet<qint64> &keys) {
    if (keys.isEmpty()) {
        db.exec(QStringLiteral("update 记账哈希 set 已取消=1 where 入账日期月份=? and 已取消=0"),
                {month});
        return;
    }
    for (const qint64 key : keys)
        db.exec(QStringLiteral("update 记账哈希 set 已取消=1 where 入账日期月份=? and "
                               "凭证编号=? and 已取消=0"),
                {month, numberOf(key)});
}

QStringList PostingChain::problems(Database &db, int year) {
    QStringList problems;
    QHash<qint64, QString> posted;
    QString previous;
    RowReader chain(db,
                    QStringLiteral("select 凭证编号, 入账日期月份, 序号, 分录哈希, 前哈希, 哈希, "
                                   "已取消 from 记账哈希 order by 序号"),
                    {});
    while (chain.next()) {
        const qint64 key = keyOf(chain.integer(1), chain.integer(0));
        const QString lines = chain.text(3);
        const QString stated = chain.text(4);
        const QString hash = chain.text(5);
        if (stated != previous || chainHash(stated, key, chain.integer(2), lines) != hash)
            problems << QStringLiteral("%1的记账记录被改动").arg(voucherText(key));
        if (chain.integer(6) == 0)
            posted.insert(key, lines);
        previous = hash;
    }
    QHash<qint64, QString> unseen = posted;
    hashVouchers(
        db, {sqlDates::toText(QDate(year, 1, 1)), sqlDates::toText(QDate(year, 12, 31))}, 0,
        [&](qint64 key) { return posted.contains(key); },
        [&](qint64 key, const QString &lines) {
            unseen.remove(key);
            if (posted.value(key) != lines)
                problems << QStringLiteral("%1记账后被改动").arg(voucherText(key));
        });
    for (auto it = unseen.cbegin(); it != unseen.cend(); ++it)
        problems << QStringLiteral("%1记账后被改动").arg(voucherText(it.key()));
    return problems;
}
