// SPDX-License-Identifier: GPL-3.0-or-later
#include "LedgerJournal.h"

#include "data/Database.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace {

// Ledger account names: each chart code below the codes that are its prefixes.
QHash<QString, QString> accountPaths(Database &db) {
    QStringList codes;
    // Sorted order matters below: a parent's path is looked up in paths, so it must be inserted
    // before any of its children.
    QSqlQuery query = db.exec(QStringLiteral("select 科目编码 from 科目 order by 科目编码"));
    while (query.next())
        codes << query.value(0).toString();
    QHash<QString, QString> paths;
    for (const QString &code : codes) {
        // Sorted codes put every ancestor before its descendants.
        QString parent;
        // The parent is the longest other code that is a proper prefix; with 1002 and 100201 in
        // the chart, 100201's parent is 1002. The double loop is quadratic in the number of codes.
        for (const QString &other : codes) {
            if (other.size() < code.size() && code.startsWith(other) &&
                other.size() > parent.size())
                parent = other;
        }
        // A code without a parent is its own path; otherwise the parent's full path is extended,
        // giving for example 1002:100201.
        paths.insert(code, parent.isEmpty() ? code : paths.value(parent) + QLatin1Char(':') + code);
    }
    return paths;
}

QByteArray cents(qint64 value) {
    // The magnitude is split, so division and remainder never carry a minus sign; -1205 gives 12
    // and 5, then "12.05", then "-12.05".
    const qint64 magnitude = value < 0 ? -value : value;
    QByteArray text = QByteArray::number(magnitude / 100) + '.' +
                      QByteArray::number(magnitude % 100).rightJustified(2, '0');
    return value < 0 ? '-' + text : text;
}

} // namespace

LedgerJournalSize writeLedgerJournal(Database &db, int year, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    const QHash<QString, QString> paths = accountPaths(db);
    // A code missing from the chart is written bare instead of as a path.
    auto account = [&](const QString &code) { return paths.value(code, code).toUtf8(); };
    LedgerJournalSize size;
    QByteArray out;
    auto posting = [&](const QString &code, qint64 amount) {
        out += "    " + account(code) + "    " + cents(amount) + '\n';
        ++size.postings;
    };

    out += QByteArray::number(year) + "/01/01 期初余额\n";
    qint64 openingSum = 0;
    QSqlQuery opening = db.exec(
        QStringLiteral("select 科目编码, sum(借方合计), sum(贷方合计) from 结账 where 结账期间=0 "
                       "group by 科目编码 order by 科目编码"));
    while (opening.next()) {
        // Debit minus credit, so debits are positive and credits negative.
        const qint64 amount = opening.value(1).toLongLong() - opening.value(2).toLongLong();
        posting(opening.value(0).toString(), amount);
        openingSum += amount;
    }
    // Opening balances that do not balance still make a valid transaction.
    if (openingSum != 0)
        out += "    期初差额\n";
    // The opening transaction is counted even when no opening rows were found.
    ++size.transactions;

    QSqlQuery lines = db.exec(QStringLiteral(
        "select 入账日期, 凭证编号, 凭证摘要, 科目编码, 借方金额, 贷方金额 from 凭证 "
        "order by 入账日期, 凭证编号, rowid"));
    QString lastDate;
    int lastNumber = -1;
    while (lines.next()) {
        const QString date = lines.value(0).toString();
        const int number = lines.value(1).toInt();
        // A new transaction starts whenever the date or voucher number differs from the previous
        // line's; the empty lastDate and the -1 give the first voucher a header.
        if (date != lastDate || number != lastNumber) {
            // simplified folds line breaks and runs of spaces, so a summary cannot break the
            // header line.
            QString summary = lines.value(2).toString().simplified();
            // 2012-06-01 becomes 2012/06/01.
            out += '\n' + date.toUtf8().replace('-', '/') + " (" + QByteArray::number(number) +
                   ") " + summary.toUtf8() + '\n';
            lastDate = date;
            lastNumber = number;
            ++size.transactions;
        }
        posting(lines.value(3).toString(),
                lines.value(4).toLongLong() - lines.value(5).toLongLong());
        // The buffer is written out once it passes 1 MiB, so memory stays bounded on a million
        // lines.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
    return size;
}
