// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/OperationLog.h"

#include "app/Clock.h"
#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/SqlDates.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Order shared by insert's values, the query in entries (value indices 0 to 7) and hashOf's field
// order.
const QString kColumns = QStringLiteral("时间, 操作员编号, 操作员, 操作, 对象, 内容, 前哈希, 哈希");

QString lastHash(Database &db) {
    // The newest row by insertion order; chainProblems expects the first entry's previous hash to
    // be empty.
    return db.scalar(QStringLiteral("select 哈希 from 操作日志 order by rowid desc limit 1"))
        .toString();
}

void insert(Database &db, const OperationLogEntry &entry) {
    const QVariantList values{entry.time,   entry.operatorNumber, entry.operatorName, entry.action,
                              entry.object, entry.content,        entry.previousHash, entry.hash};
    // The list of account sets keeps a log without digests.
    if (entry.digests.isEmpty())
        db.exec(QStringLiteral("insert into 操作日志 (%1) values (?,?,?,?,?,?,?,?)").arg(kColumns),
                values);
    else
        db.exec(QStringLiteral("insert into 操作日志 (%1, 摘要) values (?,?,?,?,?,?,?,?,?)")
                    .arg(kColumns),
                values + QVariantList{entry.digests});
}

} // namespace

QString OperationLog::hashOf(const OperationLogEntry &entry) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each field is followed by the 0x1f separator, so moving text between fields ("ab"+"c"
    // against "a"+"bc") changes the hash. The ordinal and the stored hash are left out.
    for (const QString *field :
         {&entry.previousHash, &entry.time, &entry.operatorNumber, &entry.operatorName,
          &entry.action, &entry.object, &entry.content}) {
        hash.addData(field->toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    // Digests enter only when present, so an entry without them hashes the same in a log that has
    // no digest column.
    if (!entry.digests.isEmpty()) {
        hash.addData(entry.digests.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    // Lowercase hex of SHA-256, 64 characters: the form OperationLogHead::parse requires.
    return QString::fromLatin1(hash.result().toHex());
}

void OperationLog::append(Database &db, const Operator &by, const QString &action,
                          const QString &object, const QString &content) {
    append(db, by, action, object, content, ChangedParts());
}

void OperationLog::append(Database &db, const Operator &by, const QString &action,
                          const QString &object, const QString &content,
                          const ChangedParts &parts) {
    OperationLogEntry entry;
    entry.time = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    entry.operatorNumber = by.number;
    entry.operatorName = by.name;
    entry.action = action;
    entry.object = object;
    entry.content = content;
    // The previous hash is read before the insert, and the entry's own hash is computed last, over
    // every other field including the digests.
    entry.previousHash = lastHash(db);
    entry.digests = parts.record(db);
    entry.hash = hashOf(entry);
    insert(db, entry);
}

void OperationLog::start(Database &db) {
    // coalesce makes an empty voucher table give zero sums; fromStored accepts their floating
    // form.
    QSqlQuery lines = db.exec(QStringLiteral(
        "select count(*), coalesce(sum(借方金额), 0), coalesce(sum(贷方金额), 0) from 凭证"));
    lines.next();
    // Numbers repeat from month to month, so a voucher is a distinct number within the first seven
    // characters of its entry date.
    const qint64 vouchers =
        db.scalar(QStringLiteral("select count(*) from (select distinct 凭证编号, "
                                 "substr(入账日期, 1, 7) from 凭证) as vouchers"))
            .toLongLong();
    const QString content = QStringLiteral("凭证 %1 张, 分录 %2 行, 借方合计 %3, 贷方合计 %4")
                                .arg(vouchers)
                                .arg(lines.value(0).toLongLong())
                                .arg(Money::fromStored(lines.value(1)).groupedText(),
                                     Money::fromStored(lines.value(2)).groupedText());
    append(db, programOperator(), QStringLiteral("启用操作日志"), QStringLiteral("账套"), content);
}

Operator OperationLog::programOperator() {
    // Only the name is set; the operator number stays empty.
    Operator program;
    program.name = QStringLiteral("程序");
    return program;
}

std::vector<OperationLogEntry> OperationLog::entries(Database &db) {
    const bool withDigests =
        db.columnsOf(QStringLiteral("操作日志")).contains(QStringLiteral("摘要"));
    QSqlQuery query =
        db.exec(QStringLiteral("select %1%2 from 操作日志 order by rowid")
                    .arg(kColumns, withDigests ? QStringLiteral(", 摘要") : QString()));
    std::vector<OperationLogEntry> result;
    while (query.next()) {
        OperationLogEntry entry;
        // Ordinals are the 1-based position in insertion order; they are not stored.
        entry.ordinal = int(result.size()) + 1;
        entry.time = query.value(0).toString();
        entry.operatorNumber = query.value(1).toString();
        entry.operatorName = query.value(2).toString();
        entry.action = query.value(3).toString();
        entry.object = query.value(4).toString();
        entry.content = query.value(5).toString();
        entry.previousHash = query.value(6).toString();
        entry.hash = query.value(7).toString();
        if (withDigests)
            entry.digests = query.value(8).toString();
        result.push_back(std::move(entry));
    }
    return result;
}

bool OperationLogFilter::matches(const OperationLogEntry &entry) const {
    // append writes the time as yyyy-MM-dd HH:mm:ss, so the first ten characters are the day,
    // compared as text with the bounds.
    const QString day = entry.time.left(10);
    if (from.isValid() && day < sqlDates::toText(from))
        return false;
    if (to.isValid() && day > sqlDates::toText(to))
        return false;
    if (!operatorName.isEmpty() && entry.operatorName != operatorName)
        return false;
    if (!action.isEmpty() && !entry.action.contains(action))
        return false;
    // The leading space keeps voucher 5 from matching "3 月 15 号", which voucherName writes for
    // voucher 15.
    return voucher <= 0 || entry.object.endsWith(QStringLiteral(" %1 号").arg(voucher));
}

std::vector<OperationLogEntry> OperationLog::entries(Database &db,
                                                     const OperationLogFilter &filter) {
    std::vector<OperationLogEntry> shown;
    // The whole log is read, then filtered in memory.
    for (OperationLogEntry &entry : entries(db)) {
        if (filter.matches(entry))
            shown.push_back(std::move(entry));
    }
    return shown;
}

QStringList OperationLog::titles() {
    return {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("操作员"),
            QStringLiteral("操作"), QStringLiteral("对象"), QStringLiteral("内容")};
}

QStringList OperationLog::cells(const OperationLogEntry &entry) {
    return {QString::number(entry.ordinal),
            entry.time,
            entry.operatorName,
            entry.action,
            entry.object,
            entry.content};
}

QString OperationLogHead::shortHash(const QString &hash) {
    if (hash.size() <= 12)
        return hash;
    // A 64-character hash shows as its first 8 and last 4 characters joined by an ellipsis.
    return hash.left(8) + QChar(0x2026) + hash.right(4);
}

QString OperationLogHead::text() const {
    if (count == 0)
        return QStringLiteral("操作日志 0 条");
    return QStringLiteral("操作日志 %1 条, 末条哈希 %2").arg(count).arg(shortHash(hash));
}

QString OperationLogHead::shortText() const {
    if (count == 0)
        return QStringLiteral("操作日志 0 条");
    return QStringLiteral("操作日志 %1 条 · %2").arg(count).arg(shortHash(hash));
}

QString OperationLogHead::machineText() const {
    // The full hash, in the form parse reads back.
    return QStringLiteral("%1:%2").arg(count).arg(hash);
}

std::optional<OperationLogHead> OperationLogHead::parse(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    OperationLogHead head;
    head.count = trimmed.left(colon).toLongLong(&ok);
    head.hash = trimmed.mid(colon + 1).toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // The count must be a non-negative integer, and the hash empty exactly when the count is 0:
    // "0:" is accepted, while "3:" and "0:ab…" are refused.
    if (!ok || head.count < 0 || (head.count == 0) != head.hash.isEmpty() ||
        (head.count > 0 && !hex.match(head.hash).hasMatch()))
        return std::nullopt;
    return head;
}

OperationLogHead OperationLog::head(Database &db) {
    OperationLogHead head;
    head.count = db.scalar(QStringLiteral("select count(*) from 操作日志")).toLongLong();
    if (head.count > 0)
        head.hash = lastHash(db);
    return head;
}

QString OperationLog::printedHead(Database &db) {
    if (!db.hasTable(QStringLiteral("操作日志")))
        return {};
    return head(db).shortText();
}

std::optional<QString> OperationLog::hashAt(Database &db, qint64 ordinal) {
    if (ordinal < 1)
        return std::nullopt;
    QSqlQuery query = db.exec(
        QStringLiteral("select 哈希 from 操作日志 order by rowid limit 1 offset ?"), {ordinal - 1});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

bool OperationLog::holds(Database &db, const OperationLogHead &anchor) {
    if (anchor.count == 0)
        return true;
    // The log may have grown since the anchor was taken; only the entry at the anchor's position
    // must still carry its hash. A shorter log gives nullopt and fails.
    return hashAt(db, anchor.count) == anchor.hash;
}

QStringList OperationLog::chainProblems(Database &db) {
    return chainProblems(entries(db));
}

QStringList OperationLog::chainProblems(const std::vector<OperationLogEntry> &log) {
    QStringList problems;
    QString previous;
    for (const OperationLogEntry &entry : log) {
        // A previous hash that differs from the hash stored on the entry before it is reported as
        // records missing at that point.
        if (entry.previousHash != previous)
            problems
                << (entry.ordinal == 1
                        ? QStringLiteral("操作日志在第 1 条前缺少记录")
                        : QStringLiteral("操作日志在第 %1 条后缺少记录").arg(entry.ordinal - 1));
        if (hashOf(entry) != entry.hash)
            problems << QStringLiteral("第 %1 条操作日志被改动").arg(entry.ordinal);
        // The stored hash, not the recomputed one, is carried on, so one altered entry is reported
        // once instead of breaking every later link.
        previous = entry.hash;
    }
    return problems;
}

QString OperationLog::voucherLinesText(Database &db, int year, int number, int month) {
    QSqlQuery query =
        db.exec(QStringLiteral("select 科目编码, 借方金额, 贷方金额, 凭证摘要 from 凭证 "
                               "where 凭证编号=? and 入账日期 between ? and ? order by rowid"),
                QVariantList{number} + sqlDates::monthBounds(year, month));
    QStringList lines;
    while (query.next()) {
        const Money debit = Money::fromStored(query.value(1));
        const Money credit = Money::fromStored(query.value(2));
        // A line with both amounts zero is shown as a debit of 0.00.
        const bool isDebit = debit.cents() != 0 || credit.cents() == 0;
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(query.value(0).toString(),
                          isDebit ? QStringLiteral("借") : QStringLiteral("贷"),
                          (isDebit ? debit : credit).groupedText(), query.value(3).toString());
    }
    return lines.join(QStringLiteral("; "));
}

QString OperationLog::voucherName(int number, int month) {
    // Example: voucher 5 of March gives "3 月 5 号", the ending the voucher filter in matches looks
    // for.
    return QStringLiteral("%1 月 %2 号").arg(month).arg(number);
}
