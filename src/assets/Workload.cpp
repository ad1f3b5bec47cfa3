// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Workload.h"

#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"

#include <QHash>
#include <QSqlQuery>

// Builds the list in four reads: the workload each asset used before the period, the workloads
// already stored for the period, each workload-method asset's earliest voucher date, and the
// assets themselves, which are then filtered row by row.
std::vector<Workload::Line> Workload::load(int period, const QString &search) const {
    // Keyed by asset code; a code with no earlier months is absent, and `value()` then gives 0.
    const QHash<QString, double> before = periodRows::workloadsBefore(m_db, period);

    // Holds the raw stored value rather than a double, so that a stored null can be told apart
    // from a stored 0 further down.
    QHash<QString, QVariant> current;
    QSqlQuery stored = m_db.exec(
        QStringLiteral("select 资产编码, 月工作量 from 工作量 where 折旧期间=?"), {period});
    while (stored.next())
        current.insert(stored.value(0).toString(), stored.value(1));

    // The earliest voucher 入账日期 of each workload-method asset; it is consulted only for assets
    // whose own 入账日期 is empty.
    QHash<QString, QString> firstDates;
    QSqlQuery dates = m_db.exec(QStringLiteral("select 凭证.资产编码, min(凭证.入账日期) from 凭证 "
                                               "join 资产 on 资产.资产编码=凭证.资产编码 "
                                               "where 资产.折旧码=2 group by 凭证.资产编码"));
    while (dates.next())
        firstDates.insert(dates.value(0).toString(), dates.value(1).toString());

    QString sql = QStringLiteral("select 资产编码, 资产名称, 计量单位, 数量, 总月份工作量, 折旧码, "
                                 "备注, 年初月份工作量, 入账日期 from 资产 where 折旧码=2");
    QVariantList values;
    const QString text = search.trimmed();
    // Without search text the assets come in rowid order; with it, the contains condition adds its
    // parameters to `values` and the order is by asset code.
    if (text.isEmpty()) {
        sql += QStringLiteral(" order by rowid");
    } else {
        sql += QStringLiteral(" and ") +
               sqlText::eitherContains(QStringLiteral("资产编码"), QStringLiteral("资产名称"), text,
                                       values) +
               QStringLiteral(" order by 资产编码");
    }

    std::vector<Line> lines;
    QSqlQuery assets = m_db.exec(sql, values);
    // Counted for every asset the query returns, including those skipped below, so the positions
    // shown can have gaps.
    int position = 0;
    while (assets.next()) {
        ++position;
        Line line;
        line.position = position;
        line.code = assets.value(0).toString();
        // Total workload less the workload before the year and the months before the period: a
        // total of 1000, 300 at the start of the year and 200 used since leaves 500.
        line.remaining =
            assets.value(4).toDouble() - assets.value(7).toDouble() - before.value(line.code);
        if (line.remaining <= formatting::kEpsilon)
            continue; // used up
        line.entryDate = assets.value(8).toString().left(10);
        if (line.entryDate.isEmpty()) {
            // For example, a first voucher dated in month 3 skips the asset when the period is 3.
            // Only the month is compared.
            const QDate first = sqlDates::fromText(firstDates.value(line.code));
            if (first.isValid() && first.month() == period)
                continue; // enters the books in this period
        }
        line.name = assets.value(1).toString();
        line.unit = assets.value(2).toString();
        line.quantity = formatting::optionalNumberText(assets.value(3));
        line.total = formatting::optionalNumberText(assets.value(4));
        line.method =
            assets.value(5).isNull() ? QString() : QString::number(assets.value(5).toInt());
        line.remark = assets.value(6).toString();
        // A stored null leaves `workload` empty, just as a missing row does.
        if (current.contains(line.code) && !current.value(line.code).isNull())
            line.workload = current.value(line.code).toDouble();
        lines.push_back(line);
    }
    return lines;
}

Workload::SaveReport Workload::save(int period, const std::vector<Line> &lines) {
    // An empty workload counts as 0, both for the check and for what is stored.
    const auto workloadOf = [&](int i) { return lines.at(size_t(i)).workload.value_or(0); };
    // Refuses a line whose workload is above what remains by more than the epsilon: with 50
    // remaining, 60 gives −10 and is refused, while exactly 50 passes.
    const auto aboveRemaining = [&](int i) {
        return lines.at(size_t(i)).remaining - workloadOf(i) < -formatting::kEpsilon;
    };
    return periodRows::save(
        m_db, m_session, QStringLiteral("保存工作量"), period, int(lines.size()), aboveRemaining,
        [&](int i) {
            // The code is trimmed before it is used as the key.
            const QString code = lines.at(size_t(i)).code.trimmed();
            // The key is (code, period) and the field is the workload. The update binds 月工作量,
            // 资产编码, 折旧期间 and the insert 资产编码, 折旧期间, 月工作量, which matches the placeholder order of
            // each statement.
            periodRows::upsert(
                m_db,
                QStringLiteral("select 1 from 工作量 where 资产编码=? and 折旧期间=? limit 1"),
                QStringLiteral("update 工作量 set 月工作量=? where 资产编码=? and 折旧期间=?"),
                QStringLiteral("insert into 工作量 (资产编码, 折旧期间, 月工作量) values (?,?,?)"),
                {code, period}, {workloadOf(i)});
        });
}
