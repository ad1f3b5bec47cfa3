// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/SummaryTable.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "ledgers/CodeNames.h"

#include <QSet>

namespace {

// The code fields a grouping can add to the account, from the fixed list of the query window.
const QStringList kGroupFields = {QStringLiteral("资产编码"), QStringLiteral("主项目编码"),
                                  QStringLiteral("次项目编码")};

struct Group {
    LedgerCodes codes;
    Totals totals;
};

// The four codes are joined with the 0x1f separator so that different splits cannot collide. For
// example, account "12" with asset "3" and account "1" with asset "23" give different keys. Codes
// of fields not grouped by stay empty, so a moved group and an earlier group with the same grouped
// codes get the same key.
QString keyOf(const LedgerCodes &codes) {
    return codes.account + QChar(0x1f) + codes.asset + QChar(0x1f) + codes.mainProject +
           QChar(0x1f) + codes.secondaryProject;
}

// Any field other than these three is ignored. The account code is set by the caller from column
// 0.
void setCode(LedgerCodes &codes, const QString &field, const QString &value) {
    if (field == QStringLiteral("资产编码"))
        codes.asset = value;
    else if (field == QStringLiteral("主项目编码"))
        codes.mainProject = value;
    else if (field == QStringLiteral("次项目编码"))
        codes.secondaryProject = value;
}

// Runs a grouped sum; the columns are 科目编码, the extra fields, then the four sums.
std::vector<Group> groups(Database &db, const QString &sql, const QVariantList &values,
                          const QStringList &fields) {
    std::vector<Group> result;
    QSqlQuery query = db.exec(sql, values);
    while (query.next()) {
        Group group;
        group.codes.account = query.value(0).toString();
        for (int i = 0; i < fields.size(); ++i)
            setCode(group.codes, fields.at(i), query.value(1 + i).toString());
        // With fields {资产编码, 主项目编码}, column 0 is the account and columns 1–2 are the fields. Then
        // sums is 3: debit at 3, credit at 4, quantity in at 5, quantity out at 6.
        const int sums = 1 + int(fields.size());
        group.totals = {Money::fromStored(query.value(sums)),
                        Money::fromStored(query.value(sums + 1)), query.value(sums + 2).toDouble(),
                        query.value(sums + 3).toDouble()};
        result.push_back(std::move(group));
    }
    return result;
}

// How the conditions group the rows: the code fields besides 科目编码 and the SQL tail that
// groups and orders by them.
struct Grouping {
    QStringList fields;
    QString extra;   // ", " and the fields, or empty
    QString groupBy; // " group by … order by …"
};

// Suppose the conditions name 主项目编码 and then 资产编码. Then fields is [主项目编码, 资产编码] and extra is ",
// 主项目编码, 资产编码". groupBy becomes " group by 科目编码, 主项目编码, 资产编码 order by 主项目编码, 资产编码, 科目编码".
Grouping groupingOf(const QueryConditions &conditions) {
    Grouping grouping;
    // The fields the conditions name, each once, in the order named; 科目编码 always groups.
    QStringList &fields = grouping.fields;
    QStringList order;
    // order keeps 科目编码 where the conditions name it, for sorting. fields keeps only the three
    // extra code fields, for selecting and grouping.
    for (const QueryConditions::Condition &c : conditions.conditions()) {
        if (!order.contains(c.field) &&
            (c.field == QStringLiteral("科目编码") || kGroupFields.contains(c.field)))
            order << c.field;
        if (kGroupFields.contains(c.field) && !fields.contains(c.field))
            fields << c.field;
    }
    // 科目编码 is always appended, so rows with the same named codes are still sorted by account.
    order << QStringLiteral("科目编码");
    const QString extra = fields.isEmpty() ? QString() : QStringLiteral(", ") + fields.join(", ");
    const QString groupBy = QStringLiteral(" group by 科目编码") + extra +
                            QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    grouping.extra = extra;
    grouping.groupBy = groupBy;
    return grouping;
}

// The groups' movements between the dates.
std::vector<Group> movedGroups(Database &db, const QueryConditions::Sql &condition,
                               const Grouping &grouping, const QVariantList &dateBounds) {
    const QString &extra = grouping.extra;
    const QString &groupBy = grouping.groupBy;
    // The condition text is wrapped in parentheses so that an "or" inside it cannot bind to the
    // date test. Its bound values come first and the two date bounds last, matching the order of
    // the placeholders.
    return groups(
        db,
        QStringLiteral("select 科目编码") + extra +
            QStringLiteral(", sum(借方金额), sum(贷方金额), sum(入库), sum(出库) from 凭证 "
                           "where (") +
            condition.text + QStringLiteral(") and 入账日期 between ? and ?") + groupBy,
        condition.values + dateBounds, grouping.fields);
}

// The groups' period totals before the range, opening balances included. The conditions
// name only grouped fields, so a group's earlier totals match them too.
std::vector<Group> earlierGroups(Database &db, const QueryConditions::Sql &condition,
                                 const Grouping &grouping, int fromPeriod) {
    const QString &extra = grouping.extra;
    const QString &groupBy = grouping.groupBy;
    // Only checkout rows of periods strictly before fromPeriod are summed. fromPeriod is bound
    // last, after the condition's values, to fill the 结账期间<? placeholder.
    return groups(db,
                  QStringLiteral("select 科目编码") + extra +
                      QStringLiteral(", sum(借方合计), sum(贷方合计), sum(入库合计), sum(出库合计) "
                                     "from 结账 where (") +
                      condition.text + QStringLiteral(") and 结账期间<?") + groupBy,
                  condition.values + QVariantList{fromPeriod}, grouping.fields);
}

// A group's line: its names, the balance brought forward and where the movement takes it.
SummaryTable::Line lineOf(const Group &group, const Totals &forward, const Totals &movement,
                          const CodeNames &names, int number) {
    SummaryTable::Line line;
    line.number = number;
    line.codes = group.codes;
    line.accountName = names.account(group.codes.account);
    line.assetName = names.asset(group.codes.asset);
    line.mainProjectName = names.project(group.codes.mainProject);
    line.secondaryProjectName = names.project(group.codes.secondaryProject);
    // The side is taken from the account's category and then decides the signed opening balance,
    // the opening stock and how the movement carries both forward.
    const BalanceSide side = PeriodBalances::sideOf(names.category(group.codes.account));
    line.opening = PeriodBalances::balance(side, forward);
    line.openingStock = PeriodBalances::stock(side, forward);
    // A group without movement is passed a default Totals, so its closing is its opening carried
    // by zero debit and credit.
    line.closing = PeriodBalances::carry(side, line.opening, movement.debit, movement.credit);
    line.closingStock = PeriodBalances::carryStock(side, line.openingStock, movement.quantityIn,
                                                   movement.quantityOut);
    return line;
}

} // namespace

SummaryTable::Result SummaryTable::fill(const QueryConditions &conditions, int fromPeriod,
                                        int toPeriod, const Progress &progress) {
    Result result;
    // With no conditions, no query runs and lastGroupCondition stays empty.
    if (conditions.isEmpty())
        return result;
    const QueryConditions::Sql condition = conditions.sql();
    const Grouping grouping = groupingOf(conditions);
    const CodeNames names(m_db);
    const PeriodBalances periods(m_db, m_session);
    const std::vector<Group> moved =
        movedGroups(m_db, condition, grouping, periods.dateBounds(fromPeriod, toPeriod));
    // One grouped read of the period totals before the range serves both passes.
    const std::vector<Group> earlier = earlierGroups(m_db, condition, grouping, fromPeriod);
    // Keying the earlier totals lets the first pass find each moved group's balance brought
    // forward. A moved group with no earlier totals gets a default Totals from value().
    QHash<QString, Totals> earlierByKey;
    for (const Group &group : earlier)
        earlierByKey.insert(keyOf(group.codes), group.totals);

    // Every group of both lists reports one step, even an earlier group skipped below, so progress
    // reaches total exactly at the end.
    const int total = int(moved.size() + earlier.size());
    // First pass: the groups that moved in the range.
    QSet<QString> movedKeys;
    for (const Group &group : moved) {
        // Numbering from the current line count gives consecutive numbers from 1 across both
        // passes.
        Line line = lineOf(group, earlierByKey.value(keyOf(group.codes)), group.totals, names,
                           int(result.lines.size()) + 1);
        // Only moved groups get a movement. Lines from the second pass keep it empty, so their
        // debit, credit, in and out cells show blank.
        line.movement = group.totals;
        result.lines.push_back(std::move(line));
        movedKeys.insert(keyOf(group.codes));
        // This is overwritten for each group. When the earlier list is not empty, it ends as that
        // list's last group, skipped or not.
        result.lastGroupCondition = group.codes.text();
        if (progress)
            progress(int(result.lines.size()), total);
    }
    // Second pass: groups with a balance brought forward and no movement in the range.
    int done = int(moved.size());
    for (const Group &group : earlier) {
        // Groups already listed by the first pass are skipped here, which leaves each key on one
        // line.
        if (!movedKeys.contains(keyOf(group.codes)))
            result.lines.push_back(
                lineOf(group, group.totals, Totals{}, names, int(result.lines.size()) + 1));
        result.lastGroupCondition = group.codes.text();
        if (progress)
            progress(++done, total);
    }
    return result;
}

QStringList SummaryTable::titles() {
    return {
        QStringLiteral("序号"),       QStringLiteral("科目编码"),   QStringLiteral("科目名称"),
        QStringLiteral("资产编码"),   QStringLiteral("资产名称"),   QStringLiteral("主项目编码"),
        QStringLiteral("主项目名称"), QStringLiteral("次项目编码"), QStringLiteral("次项目名称"),
        QStringLiteral("期初余额"),   QStringLiteral("借方合计"),   QStringLiteral("贷方合计"),
        QStringLiteral("期末余额"),   QStringLiteral("期初库存"),   QStringLiteral("入库合计"),
        QStringLiteral("出库合计"),   QStringLiteral("期末库存")};
}

QString SummaryTable::cellText(const Line &line, int column) {
    // A line without movement shows empty movement cells rather than zeros. The member pointer
    // picks which of the four totals to format.
    auto moved = [&](Money Totals::*field) {
        return line.movement ? formatting::groupedAmount((*line.movement).*field) : QString();
    };
    auto movedQuantity = [&](double Totals::*field) {
        return line.movement ? formatting::quantityCellText((*line.movement).*field) : QString();
    };
    switch (column) {
    case 0:
        return QString::number(line.number);
    case 1:
        return line.codes.account;
    case 2:
        return line.accountName;
    case 3:
        return line.codes.asset;
    case 4:
        return line.assetName;
    case 5:
        return line.codes.mainProject;
    case 6:
        return line.mainProjectName;
    case 7:
        return line.codes.secondaryProject;
    case 8:
        return line.secondaryProjectName;
    case 9:
        return formatting::optionalGroupedAmount(line.opening);
    case 10:
        return moved(&Totals::debit);
    case 11:
        return moved(&Totals::credit);
    case 12:
        return formatting::optionalGroupedAmount(line.closing);
    case 13:
        return formatting::optionalQuantityText(line.openingStock);
    case 14:
        return movedQuantity(&Totals::quantityIn);
    case 15:
        return movedQuantity(&Totals::quantityOut);
    case 16:
        return formatting::optionalQuantityText(line.closingStock);
    default:
        return {};
    }
}
