// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/CashFlowDetail.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"

#include <QHash>

namespace {

// A voucher line shows its debit, or its credit when there is no debit; never both.
void readAmounts(CashFlowDetail::Line &line, const QVariant &debit, const QVariant &credit) {
    // The credit is read only when the debit is zero. A stored row holding both amounts shows its
    // debit alone, and the credit keeps the Line default.
    line.debit = Money::fromStored(debit);
    if (line.debit.isZero())
        line.credit = Money::fromStored(credit);
}

} // namespace

QString CashFlowDetail::unassignedCondition() {
    // There are four placeholders: first the range of v.入账日期, then that of o.入账日期. coalesce treats
    // a null 流量编码 like an empty one. The exists clause keeps a row only if its voucher has, in the
    // same period, at least one line on an account whose 流量 is not 1.
    return QStringLiteral("v.入账日期 between ? and ? and coalesce(v.流量编码, '')='' "
                          "and v.科目编码 in (select 科目编码 from 科目 where 流量=1) "
                          "and exists (select 1 from 凭证 o where o.凭证编号=v.凭证编号 "
                          "and o.入账日期 between ? and ? "
                          "and o.科目编码 not in (select 科目编码 from 科目 where 流量=1))");
}

QVariantList CashFlowDetail::unassignedValues(int year, int period) {
    // Each "between ? and ?" takes one pair of month bounds. Repeated, the list fills the outer
    // range first and then the one inside exists, in the order unassignedCondition writes them.
    const QVariantList bounds = sqlDates::monthBounds(year, period);
    return bounds + bounds;
}

std::vector<CashFlowDetail::Line> CashFlowDetail::unassigned(int period) {
    std::vector<Line> lines;
    // The header takes row 1, so the first unassigned row gets rowNumber 2, the next 3, and so on.
    Line header;
    header.kind = LineKind::UnassignedHeader;
    header.rowNumber = 1;
    header.name = QStringLiteral("未分配流量");
    lines.push_back(header);
    // Rows are sorted by account, then by date and voucher. rowid keeps the stored order of lines
    // within one voucher.
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            "select v.科目编码, v.入账日期, v.凭证编号, v.凭证摘要, v.借方金额, v.贷方金额 "
            "from 凭证 v where ") +
            unassignedCondition() +
            QStringLiteral(" order by v.科目编码, v.入账日期, v.凭证编号, v.rowid"),
        unassignedValues(m_session.accountSet.startYear, period));
    while (query.next()) {
        Line line;
        line.kind = LineKind::Unassigned;
        line.rowNumber = int(lines.size()) + 1;
        // An unassigned row carries its account code in name, which column 2 shows; its code stays
        // empty.
        line.name = query.value(0).toString();
        line.date = sqlDates::fromText(query.value(1).toString());
        line.voucherNumber = query.value(2).toInt();
        line.summary = query.value(3).toString();
        readAmounts(line, query.value(4), query.value(5));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<CashFlowDetail::Line> CashFlowDetail::search(const QString &filter, int period) {
    // The period's rows of every item in one pass; the items are few, the rows many.
    QHash<QString, std::vector<Line>> rowsByItem;
    // Rows without an item are left to unassigned(). A row whose 流量编码 matches no listed item is
    // read into the hash but never shown.
    QSqlQuery rows =
        m_db.exec(QStringLiteral(
                      "select 流量编码, 入账日期, 凭证编号, 凭证摘要, 借方金额, 贷方金额 from 凭证 "
                      "where 入账日期 between ? and ? and coalesce(流量编码, '')<>'' "
                      "order by 入账日期, 凭证编号, rowid"),
                  sqlDates::monthBounds(m_session.accountSet.startYear, period));
    while (rows.next()) {
        Line line;
        line.date = sqlDates::fromText(rows.value(1).toString());
        line.voucherNumber = rows.value(2).toInt();
        line.summary = rows.value(3).toString();
        readAmounts(line, rows.value(4), rows.value(5));
        rowsByItem[rows.value(0).toString()].push_back(std::move(line));
    }

    // eitherContains appends its bound values to values, which the same exec call then binds. The
    // unfiltered list keeps stored order; a filtered one sorts by code.
    const QString trimmed = filter.trimmed();
    QVariantList values;
    QSqlQuery items =
        trimmed.isEmpty()
            ? m_db.exec(QStringLiteral("select 流量编码, 流量名称 from 流量 order by rowid"))
            : m_db.exec(QStringLiteral("select 流量编码, 流量名称 from 流量 where ") +
                            sqlText::eitherContains(QStringLiteral("流量编码"),
                                                    QStringLiteral("流量名称"), trimmed, values) +
                            QStringLiteral(" order by 流量编码"),
                        values);
    std::vector<Line> lines;
    while (items.next()) {
        Line item;
        item.kind = LineKind::Item;
        // rowNumber counts grid rows. If the first item has two rows, the item is row 1, its rows
        // are 2 and 3, its total is 4, and the next item is row 5. Voucher rows keep rowNumber 0
        // and kind Voucher.
        item.rowNumber = int(lines.size()) + 1;
        item.code = items.value(0).toString();
        item.name = items.value(1).toString();
        lines.push_back(item);
        Line total;
        total.kind = LineKind::Total;
        // QHash::value gives an empty vector for an item with no rows in the period. Such an item
        // still gets its line and a zero total.
        for (const Line &row : rowsByItem.value(item.code)) {
            // The total adds the amounts readAmounts kept, so it matches the column above it.
            total.debit += row.debit;
            total.credit += row.credit;
            lines.push_back(row);
        }
        lines.push_back(total);
    }
    return lines;
}

QStringList CashFlowDetail::titles() {
    return {QStringLiteral("序号"),     QStringLiteral("编码"),    QStringLiteral("流量名称"),
            QStringLiteral("入账日期"), QStringLiteral("凭证号"),  QStringLiteral("摘要"),
            QStringLiteral("借方金额"), QStringLiteral("贷方金额")};
}

QString CashFlowDetail::cellText(const Line &line, int column) {
    const bool voucher = line.kind == LineKind::Voucher || line.kind == LineKind::Unassigned;
    const bool total = line.kind == LineKind::Total;
    auto amount = [&](Money value) {
        return total ? formatting::groupedAmount(value) : formatting::nonZeroGroupedAmount(value);
    };
    switch (column) {
    case 0:
        // Only item and unassigned lines are numbered; the header's rowNumber of 1 is not printed.
        return line.kind == LineKind::Item || line.kind == LineKind::Unassigned
                   ? QString::number(line.rowNumber)
                   : QString();
    case 1:
        // A total line puts 合计 in the code column.
        return total ? QStringLiteral("合计") : line.code;
    case 2:
        return line.name;
    case 3:
        return voucher ? formatting::formatDate(line.date) : QString();
    case 4:
        return voucher ? QString::number(line.voucherNumber) : QString();
    case 5:
        return line.summary;
    case 6:
        return voucher || total ? amount(line.debit) : QString();
    case 7:
        return voucher || total ? amount(line.credit) : QString();
    default:
        return {};
    }
}

Highlight CashFlowDetail::highlight(const Line &line, int column) {
    if (line.kind == LineKind::Unassigned && column == 1)
        return Highlight::Attention;
    if (line.kind == LineKind::Total && column >= 1) {
        // Money flowing both ways through one item needs a look.
        const bool both = !line.debit.isZero() && !line.credit.isZero();
        // An item with 500.00 debit and 200.00 credit is flagged Attention. One with 500.00 debit
        // alone gets the plain Total style.
        return both ? Highlight::Attention : Highlight::Total;
    }
    return Highlight::None;
}
