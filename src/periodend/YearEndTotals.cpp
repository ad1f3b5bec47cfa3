// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/YearEndTotals.h"

#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "periodend/PeriodClosing.h"

#include <cmath>

#include <QSqlQuery>

// The display order differs from the 结账 column order: 资产编码 comes fourth here but second there.
// cells() and the grid follow this order.
const QStringList &YearEndTotals::columnTitles() {
    static const QStringList titles{QStringLiteral("科目编码"),   QStringLiteral("主项目编码"),
                                    QStringLiteral("次项目编码"), QStringLiteral("资产编码"),
                                    QStringLiteral("借方合计"),   QStringLiteral("贷方合计"),
                                    QStringLiteral("入库合计"),   QStringLiteral("出库合计")};
    return titles;
}

QStringList YearEndTotals::cells(const Row &row) {
    return {row.account,
            row.mainProject,
            row.secondaryProject,
            row.asset,
            formatting::groupedAmount(row.debit),
            formatting::groupedAmount(row.credit),
            formatting::plainNumber(row.quantityIn),
            formatting::plainNumber(row.quantityOut)};
}

// Any 结账 row of period 12 counts, including a zero marker row for a month without vouchers.
bool YearEndTotals::periodTwelveClosed() const {
    return m_db.exists(QStringLiteral("select 1 from 结账 where 结账期间=12 limit 1"));
}

QList<YearEndTotals::Row> YearEndTotals::rows() const {
    // Once December is closed, its totals come from 结账 alone. Otherwise periods 0–11 come from 结账,
    // and December's vouchers are grouped live whether posted or not.
    const bool closed = periodTwelveClosed();
    const QString totals = QStringLiteral("select 科目编码, 资产编码, 主项目编码, 次项目编码, "
                                          "借方合计, 贷方合计, 入库合计, 出库合计 from 结账 "
                                          "where 结账期间 between 0 and ?");
    QString source = totals;
    // The single placeholder bounds the closed periods; December's two month bounds follow only
    // when the voucher query is appended.
    QVariantList values{closed ? 12 : 11};
    if (!closed) {
        source += QStringLiteral(" union all ") + PeriodClosing::groupedVoucherTotalsSql();
        values += sqlDates::monthBounds(m_year, 12);
    }
    // The outer query folds both sources into one row per code combination, turning NULL codes
    // into empty text. Quantities become 0 when every value is NULL.
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            "select coalesce(科目编码, '') as 科目, coalesce(主项目编码, '') as 主项目, "
            "coalesce(次项目编码, '') as 次项目, coalesce(资产编码, '') as 资产, "
            "sum(借方合计), sum(贷方合计), coalesce(sum(入库合计), 0), coalesce(sum(出库合计), 0) "
            "from (%1) 期末 group by 科目, 主项目, 次项目, 资产 "
            "order by 科目, 主项目, 次项目, 资产")
            .arg(source),
        values);
    QList<Row> rows;
    while (query.next()) {
        Row row;
        row.account = query.value(0).toString();
        row.mainProject = query.value(1).toString();
        row.secondaryProject = query.value(2).toString();
        row.asset = query.value(3).toString();
        // Debit minus credit lands on one side only. A net of -300 goes to credit as 300, with
        // debit left at its default; a net of 300 goes to debit.
        const Money balance = Money::fromStored(query.value(4)) - Money::fromStored(query.value(5));
        (balance.isNegative() ? row.credit : row.debit) = balance.isNegative() ? -balance : balance;
        // Stock nets the same way, rounded first so that tiny floating-point remainders do not
        // keep an empty row.
        const double stock =
            formatting::roundToCents(query.value(6).toDouble() - query.value(7).toDouble());
        (stock < 0 ? row.quantityOut : row.quantityIn) = std::abs(stock);
        // Rows without an account (such as the zero marker rows of months without vouchers) are
        // dropped, as are rows whose money and quantity both net to zero.
        if (row.account.isEmpty() || (balance.isZero() && formatting::isZero(stock)))
            continue;
        rows.append(row);
    }
    return rows;
}

QString YearEndTotals::coverage() const {
    if (periodTwelveClosed())
        return QStringLiteral("期初余额和 1–12 月的结账数 (全年已结账)");
    // This finds the highest closed month above 0, since the opening balances (period 0) are not a
    // month; the result is NULL when no month is closed.
    const QVariant closed =
        m_db.scalar(QStringLiteral("select max(结账期间) from 结账 where 结账期间>0"));
    const QString months = closed.isNull() ? QStringLiteral("尚无月份结账")
                                           : QStringLiteral("已结账到 %1 月").arg(closed.toInt());
    return QStringLiteral(
               "期初余额, 1–11 月的结账数和 12 月的凭证 (%1; 12 月尚未结账, 其凭证记账与否都计入)")
        .arg(months);
}
