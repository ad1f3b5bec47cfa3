// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/BalanceTable.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "ledgers/PeriodBalances.h"

std::vector<BalanceTable::Line> BalanceTable::fill(const QString &code, bool multiLevel,
                                                   int fromPeriod, int toPeriod) {
    std::vector<Line> lines;
    PeriodBalances balances(m_db, m_session);
    // Movements are per posted code over the period range; balances brought forward are taken as
    // they stand at fromPeriod.
    const QHash<QString, Totals> moved = balances.movements(fromPeriod, toPeriod);
    const QHash<QString, Totals> forward = balances.broughtForward(fromPeriod);

    QSqlQuery accounts = m_db.exec(
        QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目 order by 科目编码, rowid"));
    while (accounts.next()) {
        Line line;
        line.code = accounts.value(0).toString();
        // With a code, only that account and the codes below it are kept. Without one, only
        // level-1 codes are kept unless multiLevel is set. With a length of 4, "1002" stays and
        // "100201" is skipped.
        if (!code.isEmpty()
                ? !line.code.startsWith(code)
                : !multiLevel && line.code.size() != m_session.accountSet.level1CodeLength)
            continue;
        // Numbering happens after the filter, so skipped accounts leave no gaps.
        line.number = int(lines.size()) + 1;
        line.name = accounts.value(1).toString();
        line.category = accounts.value(2).toString();
        bool hasMovement = false;
        Totals movement;
        // The account's code is matched as a prefix, so "1002" sums "100201" and "100202". Every
        // account scans all the moved codes.
        for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
            if (it.key().startsWith(line.code)) {
                movement += it.value();
                hasMovement = true;
            }
        }
        // Debit and credit stay empty when no voucher row falls in the subtree, rather than
        // showing zero.
        if (hasMovement) {
            line.debit = movement.debit;
            line.credit = movement.credit;
        }
        const BalanceSide side = PeriodBalances::sideOf(line.category);
        const Totals brought = PeriodBalances::subtree(forward, line.code);
        // openingNet keeps the raw difference even when balance() leaves opening empty for the
        // category.
        line.openingNet = brought.debit - brought.credit;
        line.opening = PeriodBalances::balance(side, brought);
        // Without movement, both totals are zero, so closing is carried from opening alone.
        line.closing = PeriodBalances::carry(side, line.opening, movement.debit, movement.credit);
        lines.push_back(std::move(line));
    }
    return lines;
}

QStringList BalanceTable::titles() {
    return {QStringLiteral("序号"),     QStringLiteral("科目编码"), QStringLiteral("科目名称"),
            QStringLiteral("期初余额"), QStringLiteral("借方合计"), QStringLiteral("贷方合计"),
            QStringLiteral("期末余额"), QStringLiteral("科目类别")};
}

QString BalanceTable::cellText(const Line &line, int column) {
    const auto amount = formatting::optionalGroupedAmount;
    switch (column) {
    case 0:
        return QString::number(line.number);
    case 1:
        return line.code;
    case 2:
        return line.name;
    case 3:
        return amount(line.opening);
    case 4:
        return amount(line.debit);
    case 5:
        return amount(line.credit);
    case 6:
        return amount(line.closing);
    case 7:
        return line.category;
    default:
        return {};
    }
}
