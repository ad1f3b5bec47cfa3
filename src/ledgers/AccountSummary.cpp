// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/AccountSummary.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "ledgers/CodeNames.h"

std::vector<AccountSummary::Line> AccountSummary::fill(const QDate &from, const QDate &to,
                                                       bool multiLevel,
                                                       const std::optional<NumberRange> &numbers) {
    // The values must follow the order of the placeholders: the level-1 length in the select comes
    // first, then the dates, then the numbers.
    QVariantList values;
    QString code = QStringLiteral("科目编码");
    if (!multiLevel) {
        // Each code is cut to the level-1 length, so sub-accounts add up under their parent. With
        // a length of 4, "100201" groups as "1002".
        code = QStringLiteral("substr(科目编码, 1, ?)");
        values << m_session.accountSet.level1CodeLength;
    }
    QString sql = QStringLiteral("select ") + code +
                  QStringLiteral(" as 编码, sum(借方金额), sum(贷方金额) from 凭证 "
                                 "where 入账日期 between ? and ?");
    values << sqlDates::toText(from) << sqlDates::toText(to);
    if (numbers) {
        // This filters on the voucher number alone, so the range applies in each month of the
        // dates.
        sql += QStringLiteral(" and 凭证编号 between ? and ?");
        values << numbers->first << numbers->last;
    }
    // Grouping and ordering use the alias, so both modes sort by the code they show.
    sql += QStringLiteral(" group by 编码 order by 编码");

    const CodeNames names(m_db);
    std::vector<Line> lines;
    QSqlQuery query = m_db.exec(sql, values);
    while (query.next()) {
        Line line;
        // Lines are numbered from 1 in code order.
        line.number = int(lines.size()) + 1;
        line.code = query.value(0).toString();
        line.name = names.account(line.code);
        line.debit = Money::fromStored(query.value(1));
        line.credit = Money::fromStored(query.value(2));
        lines.push_back(std::move(line));
    }
    return lines;
}

QStringList AccountSummary::titles() {
    return {QStringLiteral("序号"), QStringLiteral("科目编码"), QStringLiteral("科目名称"),
            QStringLiteral("借方合计"), QStringLiteral("贷方合计")};
}

QString AccountSummary::cellText(const Line &line, int column) {
    switch (column) {
    case 0:
        return QString::number(line.number);
    case 1:
        return line.code;
    case 2:
        return line.name;
    case 3:
        return formatting::groupedAmount(line.debit);
    case 4:
        return formatting::groupedAmount(line.credit);
    default:
        return {};
    }
}
