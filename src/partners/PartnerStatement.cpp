// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/PartnerStatement.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/RowReader.h"
#include "data/SqlDates.h"
#include "ledgers/CodeNames.h"

#include <QMap>
#include <algorithm>

// Seven columns, in the same order as the cells built by tableRows(). document() gives columns 4
// to 6 amount formatting and sets seven widths for them.
QStringList PartnerStatement::titles() {
    return {QStringLiteral("日期"), QStringLiteral("凭证号"), QStringLiteral("科目编码"),
            QStringLiteral("摘要"), QStringLiteral("借方"),   QStringLiteral("贷方"),
            QStringLiteral("余额")};
}

// The rows are: an opening row dated at the start, one row per line carrying the running balance,
// a totals row with no balance, and a closing row dated at the end. A zero debit or credit on a
// line shows as blank.
QList<QStringList> PartnerStatement::tableRows() const {
    QList<QStringList> rows;
    rows << QStringList{formatting::formatDate(from),      QString(), QString(),
                        QStringLiteral("期初余额"),        QString(), QString(),
                        formatting::groupedAmount(opening)};
    for (const Line &line : lines)
        rows << QStringList{formatting::formatDate(line.date),
                            QString::number(line.voucherNumber),
                            line.account,
                            line.summary,
                            formatting::nonZeroGroupedAmount(line.debit),
                            formatting::nonZeroGroupedAmount(line.credit),
                            formatting::groupedAmount(line.balance)};
    rows << QStringList{QString(),
                        QString(),
                        QString(),
                        QStringLiteral("本期合计"),
                        formatting::groupedAmount(debitTotal),
                        formatting::groupedAmount(creditTotal),
                        QString()};
    rows << QStringList{formatting::formatDate(to),        QString(), QString(),
                        QStringLiteral("期末余额"),        QString(), QString(),
                        formatting::groupedAmount(closing)};
    return rows;
}

// Kept at seven columns so the item section lines up under the statement: the original amount, the
// open amount and the age fall in columns 4 to 6.
QStringList PartnerStatement::itemTitles() {
    return {QStringLiteral("日期"),    QStringLiteral("凭证号"), QStringLiteral("科目编码"),
            QStringLiteral("摘要"),    QStringLiteral("原金额"), QStringLiteral("未清金额"),
            QStringLiteral("账龄(天)")};
}

QList<QStringList> PartnerStatement::itemRows() const {
    QList<QStringList> rows;
    const auto add = [&](const OpenItem &item, const QString &note) {
        // Opening items have voucher number 0, so they show 期初 in place of a number.
        rows << QStringList{formatting::formatDate(item.date),
                            item.ref.isOpening() ? QStringLiteral("期初")
                                                 : QString::number(item.ref.number),
                            item.account,
                            note + item.summary,
                            formatting::groupedAmount(item.amount),
                            formatting::groupedAmount(item.open),
                            QString::number(item.age)};
    };
    for (const OpenItem &item : openItems)
        add(item, QString());
    // Advances follow the items, with their summary prefixed so they read apart from items in the
    // same columns.
    for (const OpenItem &advance : advances)
        add(advance, QStringLiteral("(预收预付) "));
    return rows;
}

ReportDocument PartnerStatement::document(const QString &company) const {
    ReportDocument document;
    document.title = QStringLiteral("往来对账单");
    document.company = company;
    document.dateText =
        QStringLiteral("%1 至 %2").arg(formatting::formatDate(from), formatting::formatDate(to));
    document.unitText = QStringLiteral("对方单位: %1 %2   单位: 元").arg(partner, partnerName);
    QList<ReportHeaderCell> header;
    for (const QString &title : titles())
        header << ReportHeaderCell{title};
    document.headerRows << header;
    document.amountColumns = {4, 5, 6};
    document.centredColumns = {1};
    document.columnWidths = {3, 2, 2, 7, 3, 3, 3};
    document.rows = tableRows();
    // The item section, with its blank separator row, appears only when something is open or
    // advanced.
    if (!openItems.empty() || !advances.empty()) {
        document.rows << QStringList{};
        // The open items under titles of their own; the amount columns keep their place.
        QStringList titlesRow = itemTitles();
        titlesRow[3] = QStringLiteral("未清单据: ") + titlesRow[3];
        document.rows << titlesRow;
        document.rows += itemRows();
    }
    document.rows << QStringList{};
    // Who owes whom, in words the partner signs under.
    const bool partnerOwes = (side == BalanceSide::Debit) != closing.isNegative();
    const QString amount = formatting::groupedAmount(closing.isNegative() ? -closing : closing);
    document.rows << QStringList{QString(), QString(), QString(),
                                 (partnerOwes ? QStringLiteral("截至 %1 贵单位尚欠我单位 %2 元.")
                                              : QStringLiteral("截至 %1 我单位尚欠贵单位 %2 元."))
                                         .arg(formatting::formatDate(to), amount) +
                                     QStringLiteral(" 如相符请签章确认; 如不符请注明不符金额.")};
    document.signatures = {QStringLiteral("本单位(盖章):"), QStringLiteral("经办人:"),
                           QStringLiteral("对方单位确认(盖章):"), QStringLiteral("日期:")};
    return document;
}

PartnerStatement PartnerStatements::compute(const PartnerScope &scope, const QString &partner,
                                            const QDate &from, const QDate &to) {
    PartnerStatement statement;
    statement.partner = partner;
    statement.partnerName = CodeNames(m_db).project(partner);
    statement.scope = scope;
    statement.from = from;
    statement.to = to;
    // Only the scope's first prefix decides the side. In a scope that mixes sides, the other
    // accounts' amounts are signed against that side. An account with no side is treated as debit.
    const BalanceSide side =
        scope.prefixes.isEmpty()
            ? BalanceSide::Debit
            : PeriodBalances::sideOfAccount(
                  m_db, scope.prefixes.first().left(m_session.accountSet.level1CodeLength));
    statement.side = side == BalanceSide::None ? BalanceSide::Debit : side;
    // Turns a line into its effect on the balance. On a credit side, debit 100 and credit 250 give
    // +150; on a debit side they give -150.
    const auto signedOf = [&](Money debit, Money credit) {
        return statement.side == BalanceSide::Credit ? credit - debit : debit - credit;
    };
    const QHash<QString, bool> columns = OpenItems::partnerColumns(m_db, scope);

    // Opening balances of the books, then the lines before the range.
    {
        QVariantList values;
        // Opening balances come from the period-0 closing rows. scope.sql() only bounds the code
        // range, so covers() applies the exact prefix test. The partner is read from 次项目编码 (column
        // 2) on accounts that carry only that, and from 主项目编码 (column 1) otherwise.
        RowReader rows(m_db,
                       QStringLiteral("select 科目编码, 主项目编码, 次项目编码, 借方合计, 贷方合计 "
                                      "from 结账 where 结账期间=0 and ") +
                           scope.sql(values),
                       values);
        while (rows.next()) {
            const QString account = rows.text(0);
            if (scope.covers(account) && rows.text(columns.value(account) ? 2 : 1) == partner)
                statement.opening += signedOf(rows.money(3), rows.money(4));
        }
    }
    QVariantList values;
    const QString where = scope.sql(values);
    // The dates and the partner are appended after the scope's own values, because the scope's
    // clause comes first in the query; the order must match the placeholders.
    values << sqlDates::toText(QDate(m_session.accountSet.startYear, 1, 1)) << sqlDates::toText(to)
           << partner << partner;
    RowReader rows(m_db,
                   QStringLiteral("select 科目编码, 主项目编码, 次项目编码, 入账日期, 凭证编号, "
                                  "凭证摘要, 借方金额, 贷方金额 from 凭证 where ") +
                       where +
                       QStringLiteral(" and 入账日期 between ? and ? and (主项目编码=? or "
                                      "次项目编码=?) order by 入账日期, 凭证编号, rowid"),
                   values);
    // The balance runs from the books' opening over every line since the start of the year. A line
    // dated before `from` only moves the opening. For example, an opening of 1000 and an earlier
    // debit of 200 give an opening of 1200; a later credit of 300 then shows a balance of 900.
    Money balance = statement.opening;
    while (rows.next()) {
        const QString account = rows.text(0);
        if (!scope.covers(account) || rows.text(columns.value(account) ? 2 : 1) != partner)
            continue;
        const QDate date = sqlDates::fromText(rows.text(3));
        const Money debit = rows.money(6);
        const Money credit = rows.money(7);
        balance += signedOf(debit, credit);
        if (date < from) {
            statement.opening = balance;
            continue;
        }
        statement.debitTotal += debit;
        statement.creditTotal += credit;
        statement.lines.push_back(
            {date, rows.integer(4), account, rows.text(5), debit, credit, balance});
    }
    // The closing is the balance after the last line up to `to`; with no lines it equals the
    // opening.
    statement.closing = balance;

    // keepSettled is left false here, so only partners with something open contribute items.
    for (const PartnerItems &items : OpenItems(m_db, m_session).asOf(scope, to, partner)) {
        // Items of an account that runs the other way count against the statement's side.
        statement.openItems.insert(statement.openItems.end(), items.items.begin(),
                                   items.items.end());
        statement.advances.insert(statement.advances.end(), items.advances.begin(),
                                  items.advances.end());
    }
    const auto byDate = [](const OpenItem &a, const OpenItem &b) { return a.date < b.date; };
    // A stable sort keeps items of the same date in the order asOf() returned them, which is by
    // account.
    std::stable_sort(statement.openItems.begin(), statement.openItems.end(), byDate);
    std::stable_sort(statement.advances.begin(), statement.advances.end(), byDate);
    return statement;
}

// Each account's balance is on its own side, so credit-side balances are negated to add up in one
// direction per partner. For example, a debit item of 500 on 1122 and a credit balance of 500 on
// 2202 net to 0, and the partner is left out. QMap keeps the partners in code order.
QStringList PartnerStatements::partnersWithBalance(const PartnerScope &scope, const QDate &date) {
    QMap<QString, Money> balances;
    for (const PartnerItems &items : OpenItems(m_db, m_session).asOf(scope, date)) {
        const Money balance =
            items.side == BalanceSide::Credit ? -items.balance() : items.balance();
        balances[items.partner] += balance;
    }
    QStringList partners;
    for (auto it = balances.cbegin(); it != balances.cend(); ++it) {
        if (!it.value().isZero())
            partners << it.key();
    }
    return partners;
}
