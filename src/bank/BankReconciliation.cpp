// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankReconciliation.h"

#include "data/Formatting.h"
#include "data/OperationLog.h"

#include <QHash>

namespace bank {

// Adds a received line's amount and negates a paid line's, so a kind's total is positive for
// ordinary lines: a paid line of −200 adds 200.
Money Reconciliation::total(ItemKind kind) const {
    Money sum;
    for (const Line &line : items[std::size_t(kind)])
        sum += line.isIn() ? line.amount : -line.amount;
    return sum;
}

// For example, a book balance of 10,000, 500 received by the bank only and 200 paid by the bank
// only gives 10,300.
Money Reconciliation::adjustedBook() const {
    return bookBalance + total(ItemKind::BankReceived) - total(ItemKind::BankPaid);
}

// The bank side mirrors the book side: the statement balance plus what only the books received,
// less what only the books paid.
Money Reconciliation::adjustedBank() const {
    return bankBalance + total(ItemKind::BookReceived) - total(ItemKind::BookPaid);
}

QString Reconciliation::verdict() const {
    if (agrees())
        return QStringLiteral("调节后余额相符: %1").arg(formatting::groupedAmount(adjustedBook()));
    return QStringLiteral("调节后余额不符: 企业调节后 %1, 银行调节后 %2, 差额 %3 (有未登记的未达"
                          "账项或记错的金额)")
        .arg(formatting::groupedAmount(adjustedBook()), formatting::groupedAmount(adjustedBank()),
             formatting::groupedAmount(difference()));
}

// Without settings for the code this returns an empty result, whose empty `code` the window checks
// before showing or exporting anything.
Reconciliation BankReconciliation::compute(BankStore &store, const QString &code,
                                           const QDate &date) {
    const auto account = store.settings(code);
    if (!account)
        return {};
    return compute(*account, store.lines(code), store.bookBalance(code, date), date);
}

Reconciliation BankReconciliation::compute(const AccountSettings &account,
                                           const BankStore::Lines &lines, Money bookBalance,
                                           const QDate &date) {
    Reconciliation result;
    result.code = account.code;
    result.name = account.name;
    result.date = date;
    result.bookBalance = bookBalance;
    // Notes begin with the stale matches reported by the store; a statement balance mismatch may
    // be added below.
    result.notes = lines.staleMatches;
    // A carried-in item stands at the start, whatever date it bears.
    const auto dateOf = [&](const Line &line) {
        // Dating a carried-in item the day before the opening date makes it count at any date from
        // the opening on, and puts it first within its match.
        return line.source == Source::Opening ? account.openingDate.addDays(-1) : line.date;
    };
    // The last date of each match: reconciled at `date` only when it is not later.
    QHash<int, QDate> lastDate;
    // Match 0 means unmatched and has no entry. Lines from both sides feed the same map, so a
    // match's last date is the latest date over all its lines.
    for (const auto *side : {&lines.bank, &lines.book}) {
        for (const Line &line : *side) {
            if (line.match == 0)
                continue;
            QDate &last = lastDate[line.match];
            if (!last.isValid() || dateOf(line) > last)
                last = dateOf(line);
        }
    }
    // For example, a bank line of 3-30 matched with a book line of 4-2, reconciled at 3-31: the
    // match ends on 4-2, after the date, so the bank line is outstanding, and the book line, dated
    // after the date, is not listed.
    const auto outstanding = [&](const Line &line) {
        if (dateOf(line) > date)
            return false;
        return line.match == 0 || lastDate.value(line.match) > date;
    };
    // Only statement lines dated up to the date add to the bank balance. Opening-source lines
    // never do; they can still appear as outstanding items.
    Money bank = account.openingBalance;
    // The statement's own balance at the date: the last one given, carried on by the lines
    // after it that give none.
    std::optional<Money> statedBalance;
    for (const Line &line : lines.bank) {
        if (line.source == Source::Statement && line.date <= date) {
            bank += line.amount;
            // A line's own balance restarts the running figure; a line without one carries the
            // previous figure on. A stated 1,000 followed by a −300 line with no balance gives
            // 700. Before any stated balance there is none.
            statedBalance = line.balance    ? line.balance
                            : statedBalance ? std::optional<Money>(*statedBalance + line.amount)
                                            : std::nullopt;
        }
        if (outstanding(line))
            result.items[std::size_t(line.isIn() ? ItemKind::BankReceived : ItemKind::BankPaid)]
                .push_back(line);
    }
    result.bankBalance = bank;
    // Checked only when the statement gave a balance somewhere up to the date.
    if (statedBalance && *statedBalance != bank)
        result.notes << QStringLiteral("对账单上的余额 %1 与银行期初余额加对账单发生额 %2 不符 "
                                       "(期初余额或对账单不完整)")
                            .arg(formatting::groupedAmount(*statedBalance),
                                 formatting::groupedAmount(bank));
    // The book balance comes from the caller, so book lines are used only to collect outstanding
    // items.
    for (const Line &line : lines.book) {
        if (outstanding(line))
            result.items[std::size_t(line.isIn() ? ItemKind::BookReceived : ItemKind::BookPaid)]
                .push_back(line);
    }
    return result;
}

QStringList BankReconciliation::titles() {
    return {QStringLiteral("项目"), QStringLiteral("日期"), QStringLiteral("摘要"),
            QStringLiteral("结算号/凭证"), QStringLiteral("金额")};
}

QString BankReconciliation::whereText(const Line &line) {
    if (line.source == Source::Voucher)
        return OperationLog::voucherName(line.voucher, line.date.month());
    if (line.source == Source::Opening)
        return line.reference.isEmpty() ? QStringLiteral("期初") : line.reference;
    return line.reference;
}

namespace {

// Positive for ordinary received and paid lines alike, because the sign already carries the
// direction.
Money unsignedAmount(const Line &line) {
    return line.isIn() ? line.amount : -line.amount;
}

QString heading(ItemKind kind, bool add) {
    return (add ? QStringLiteral("加: ") : QStringLiteral("减: ")) + itemKindName(kind);
}

} // namespace

// Rows go in this order: the book balance, the bank-only items, the adjusted book balance, the
// bank balance, the book-only items, the adjusted bank balance, and the difference. Each section
// starts with a heading row holding the kind's total.
QList<QStringList> BankReconciliation::rows(const Reconciliation &r) {
    QList<QStringList> rows;
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    const auto section = [&](ItemKind kind, bool add) {
        rows << QStringList{heading(kind, add), QString(), QString(), QString(),
                            amount(r.total(kind))};
        for (const Line &line : r.items[std::size_t(kind)])
            rows << QStringList{QString(), formatting::formatDate(line.date), line.summary,
                                whereText(line), amount(unsignedAmount(line))};
    };
    rows << QStringList{QStringLiteral("企业账面余额"), formatting::formatDate(r.date), QString(),
                        QString(), amount(r.bookBalance)};
    section(ItemKind::BankReceived, true);
    section(ItemKind::BankPaid, false);
    rows << QStringList{QStringLiteral("企业调节后余额"), QString(), QString(), QString(),
                        amount(r.adjustedBook())};
    rows << QStringList{QStringLiteral("银行对账单余额"), formatting::formatDate(r.date), QString(),
                        QString(), amount(r.bankBalance)};
    section(ItemKind::BookReceived, true);
    section(ItemKind::BookPaid, false);
    rows << QStringList{QStringLiteral("银行调节后余额"), QString(), QString(), QString(),
                        amount(r.adjustedBank())};
    rows << QStringList{QStringLiteral("差额"), QString(),
                        r.agrees() ? QStringLiteral("相符") : QStringLiteral("不符"), QString(),
                        amount(r.difference())};
    return rows;
}

ReportDocument BankReconciliation::document(const Reconciliation &r, const QString &company,
                                            const QString &logHead) {
    ReportDocument doc;
    doc.title = QStringLiteral("银行存款余额调节表");
    doc.company = company;
    doc.dateText = QStringLiteral("%1 年 %2 月 %3 日")
                       .arg(r.date.year())
                       .arg(r.date.month())
                       .arg(r.date.day());
    doc.unitText = QStringLiteral("科目: %1 %2    单位: 元").arg(r.code, r.name);
    doc.headerRows = {{{QStringLiteral("企业账面"), 2, 1}, {QStringLiteral("银行对账单"), 2, 1}},
                      {{QStringLiteral("项目")},
                       {QStringLiteral("金额")},
                       {QStringLiteral("项目")},
                       {QStringLiteral("金额")}}};
    // Of the four columns (item, amount, item, amount), the amounts are columns 1 and 3.
    doc.amountColumns = {1, 3};
    doc.columnWidths = {5, 2, 5, 2};
    doc.logHead = logHead;
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    doc.rows << QStringList{QStringLiteral("银行存款日记账余额"), amount(r.bookBalance),
                            QStringLiteral("银行对账单余额"), amount(r.bankBalance)};
    doc.rows << QStringList{
        QStringLiteral("加: 银行已收、企业未收"), amount(r.total(ItemKind::BankReceived)),
        QStringLiteral("加: 企业已收、银行未收"), amount(r.total(ItemKind::BookReceived))};
    doc.rows << QStringList{
        QStringLiteral("减: 银行已付、企业未付"), amount(r.total(ItemKind::BankPaid)),
        QStringLiteral("减: 企业已付、银行未付"), amount(r.total(ItemKind::BookPaid))};
    doc.rows << QStringList{QStringLiteral("调节后的存款余额"), amount(r.adjustedBook()),
                            QStringLiteral("调节后的存款余额"), amount(r.adjustedBank())};
    // The unexplained difference row appears only when the two adjusted balances differ.
    if (!r.agrees())
        doc.rows << QStringList{QStringLiteral("差额 (未能说明)"), amount(r.difference()),
                                QString(), QString()};
    // The items, bank-side ones on the left under the books' balance they adjust.
    const auto listOf = [&](std::initializer_list<ItemKind> kinds) {
        QList<std::pair<QString, QString>> list;
        for (ItemKind kind : kinds) {
            const auto &items = r.items[std::size_t(kind)];
            if (items.empty())
                continue;
            list.append(
                {itemKindName(kind) + QStringLiteral(" (%1 笔)").arg(items.size()), QString()});
            for (const Line &line : items) {
                const QString where = whereText(line);
                list.append(
                    {QStringLiteral("  %1 %2%3")
                         .arg(formatting::formatDate(line.date), line.summary,
                              where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where)),
                     amount(unsignedAmount(line))});
            }
        }
        return list;
    };
    const auto left = listOf({ItemKind::BankReceived, ItemKind::BankPaid});
    const auto right = listOf({ItemKind::BookReceived, ItemKind::BookPaid});
    if (!left.isEmpty() || !right.isEmpty()) {
        doc.rows << QStringList{QStringLiteral("未达账项明细"), QString(), QString(), QString()};
        // Puts the bank-side and book-side lists next to each other. `value(i)` past the end of
        // the shorter list gives empty strings, so that side is padded with blank cells.
        for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i)
            doc.rows << QStringList{left.value(i).first, left.value(i).second, right.value(i).first,
                                    right.value(i).second};
    }
    return doc;
}

} // namespace bank
