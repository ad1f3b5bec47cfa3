// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/DemoStatement.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Money.h"
#include "data/SqlDates.h"
#include "exchange/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <vector>

namespace bank {

namespace {

// Builds a bank's statement for one account from the books. It reads the account's opening balance
// and its voucher lines, including sub-accounts, and turns each line into a bank row dated zero to
// two days later. It holds back the latest payments (up to three) and the latest deposit from the
// books' last seven days, and adds an interest row and a charge row. The rows are then sorted by
// date and given a running balance that starts from the book opening. The sheet is written as
// .xlsx through XlsxWriter, or otherwise as CSV; the same seed and books give the same statement.
struct BankRow {
    QDate date;
    QString summary;
    QString reference;
    Money in;
    Money out;
    qint64 order = 0;
};

// Quotes a cell only when it holds a comma or a double quote, doubling inner quotes: a"b becomes
// "a""b".
QString csvCell(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A zero amount gives an empty cell, so each row fills only one of the two amount columns.
QString plain(Money value) {
    return value.isZero() ? QString() : value.fixedText();
}

} // namespace

QString writeDemoStatement(Database &db, const Session &session, const QString &code,
                           const QString &path, unsigned seed, DemoStatementFigures *figures) {
    QRandomGenerator random(seed);
    // Raising the last character gives the exclusive upper bound of the code range: "1002" gives
    // "1003", so the queries cover 1002 and every code under it, such as 100201.
    QString after = code;
    after[after.size() - 1] = QChar(after.at(after.size() - 1).unicode() + 1);
    // The period-0 closing totals, debit minus credit, are the books' opening balance; the
    // statement's running balance starts from it.
    const Money opening = Money::fromStored(
        db.scalar(QStringLiteral("select coalesce(sum(借方合计), 0) - coalesce(sum(贷方合计), 0) "
                                 "from 结账 where 结账期间=0 and 科目编码>=? and 科目编码<?"),
                  {code, after}));
    QSqlQuery query = db.exec(
        QStringLiteral("select 入账日期, 凭证摘要, 借方金额, 贷方金额 from 凭证 "
                       "where 科目编码>=? and 科目编码<? order by 入账日期, 凭证编号, rowid"),
        {code, after});
    struct BookRow {
        QDate date;
        QString summary;
        Money debit;
        Money credit;
    };
    std::vector<BookRow> book;
    while (query.next())
        book.push_back({sqlDates::fromText(query.value(0).toString()), query.value(1).toString(),
                        Money::fromStored(query.value(2)), Money::fromStored(query.value(3))});
    // There is nothing to build a statement from, so the reason is returned and no file is
    // written.
    if (book.empty())
        return QStringLiteral("科目 %1 没有凭证行, 无法生成对账单").arg(code);
    const QDate lastBook = book.back().date;
    const QDate yearEnd(session.accountSet.startYear, 12, 31);
    // The last month: cheques written in its last week not yet presented (up to three), and
    // its last deposit still in transit.
    const QDate lastWeek = lastBook.addDays(-6);
    int chequesLeft = 3;
    int depositsLeft = 1;
    std::vector<BankRow> rows;
    DemoStatementFigures counted;
    qint64 order = 0;
    // Walking from the newest line makes the held-back cheques and deposit the latest ones; the
    // rows are reversed back into book order afterwards.
    for (auto it = book.rbegin(); it != book.rend(); ++it) {
        const BookRow &line = *it;
        // A line counts as a payment or deposit only when exactly one side is non-zero.
        const bool payment = !line.credit.isZero() && line.debit.isZero();
        const bool deposit = !line.debit.isZero() && line.credit.isZero();
        if (line.date >= lastWeek && payment && chequesLeft > 0) {
            --chequesLeft;
            ++counted.left;
            continue;
        }
        if (line.date >= lastWeek && deposit && depositsLeft > 0) {
            --depositsLeft;
            ++counted.left;
            continue;
        }
        BankRow row;
        // Most lines reach the bank the same day, some a day or two later.
        const int delay = int(random.bounded(10));
        // bounded(10) yields 0 to 9: 0 to 5 keep the day (six in ten), 6 to 8 add one day and 9
        // adds two, never past 31 December of the books' year.
        row.date = std::min(line.date.addDays(delay < 6 ? 0 : delay < 9 ? 1 : 2), yearEnd);
        row.summary = line.summary;
        row.reference =
            QStringLiteral("%1").arg(random.bounded(100000000u), 8, 10, QLatin1Char('0'));
        row.in = line.debit;
        row.out = line.credit;
        // Nets the two sides into one: debit 100 and credit 30 become 70 in.
        if (row.in >= row.out) {
            row.in = row.in - row.out;
            row.out = Money();
        } else {
            row.out = row.out - row.in;
            row.in = Money();
        }
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    for (BankRow &row : rows)
        row.order = order++;
    // What the bank booked and the books do not know yet.
    const QDate monthStart(lastBook.year(), lastBook.month(), 1);
    // Interest falls on the 21st and the charge on the 25th of the last book month; interest is
    // 123.45 to 173.44 and the charge 15.00 to 44.99.
    rows.push_back({monthStart.addDays(20), QStringLiteral("利息收入"),
                    QStringLiteral("INT") + QString::number(seed),
                    Money::fromCents(12345 + random.bounded(5000)), Money(), order++});
    rows.push_back({std::min(monthStart.addDays(24), yearEnd), QStringLiteral("手续费"),
                    QStringLiteral("FEE") + QString::number(seed), Money(),
                    Money::fromCents(1500 + random.bounded(3000)), order++});
    counted.added = 2;
    // Stable, so rows of the same date keep book order, with the two added rows after the book
    // rows of their day.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const BankRow &a, const BankRow &b) { return a.date < b.date; });
    counted.lines = int(rows.size());

    Sheet sheet;
    sheet.title = QStringLiteral("账户明细");
    sheet.addRow({QStringLiteral("账户明细查询")});
    sheet.addRow(
        {QStringLiteral("账号: 6222 0000 0000 %1").arg(code), QStringLiteral("币种: 人民币")});
    sheet.addRow({QStringLiteral("交易日期"), QStringLiteral("摘要"), QStringLiteral("流水号"),
                  QStringLiteral("借方发生额"), QStringLiteral("贷方发生额"),
                  QStringLiteral("余额")});
    Money balance = opening;
    for (const BankRow &row : rows) {
        // Columns follow the bank's view: money out goes under 借方发生额 and money in under 贷方发生额.
        balance += row.in - row.out;
        sheet.addRow({row.date.toString(QStringLiteral("yyyy-MM-dd")), row.summary, row.reference,
                      plain(row.out), plain(row.in), balance.fixedText()});
    }
    // Filled before writing, so the caller gets the figures even when the write fails.
    if (figures)
        *figures = counted;
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        sheet.columnKinds = {ColumnKind::Text,   ColumnKind::Text,   ColumnKind::Text,
                             ColumnKind::Number, ColumnKind::Number, ColumnKind::Number};
        return XlsxWriter::write(sheet, path);
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入 %1: %2").arg(path, file.errorString());
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList &cells : sheet.rows) {
        QStringList quoted;
        for (const QString &cell : cells)
            quoted << csvCell(cell);
        bytes += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    file.write(bytes);
    if (!file.commit())
        return QStringLiteral("无法写入 %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace bank
