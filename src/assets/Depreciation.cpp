#include "assets/Depreciation.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "periodend/CurrentPeriod.h"
#include "data/Formatting.h"

#include <QSqlQuery>
#include <cmath>

const QString Depreciation::kCostAccount = QStringLiteral("1601");
const QString Depreciation::kAccumulatedAccount = QStringLiteral("1602");
const QString Depreciation::kNotEntered = QStringLiteral("未入账");
const QString Depreciation::kFullyDepreciated = QStringLiteral("已提足折旧 ");

namespace {

using formatting::kEpsilon;

// Rates, months and workloads are typed with at most six decimals; as integers of millionths
// the depreciation is computed exactly and rounded once.
constexpr qint64 kScale = 1'000'000;

__int128 millionths(double value) {
    return __int128(std::llround(value * double(kScale)));
}

// cost × (1 − rate) − accumulated, in millionths of a cent.
__int128 depreciableBase(const Depreciation::Line &line) {
    return __int128(line.cost.cents()) * (kScale - millionths(line.rate)) -
           __int128(line.accumulated.cents()) * kScale;
}

} // namespace

QHash<QString, double> Depreciation::workloads(int period) const {
    QHash<QString, double> result;
    QSqlQuery query = m_db.exec(
        QStringLiteral(
            "select 资产编码, sum(月工作量) from 工作量 where 折旧期间=? group by 资产编码"),
        {period});
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toDouble());
    return result;
}

std::vector<Depreciation::Line> Depreciation::load(int period, const QString &search,
                                                   const Progress &progress) const {
    // Each sum is read for all assets at once: one pass over the vouchers instead of one
    // per asset.
    // An asset enters the books with the first cost line that buys it; a zero line (say of a
    // depreciation voucher) brings nothing in.
    QHash<QString, QString> firstDates;
    QSqlQuery dates = m_db.exec(
        QStringLiteral("select 资产编码, min(入账日期) from 凭证 where 资产编码 is not null and "
                       "科目编码=? and 借方金额<>0 group by 资产编码"),
        {kCostAccount});
    while (dates.next())
        firstDates.insert(dates.value(0).toString(), dates.value(1).toString());

    QHash<QString, Money> costMoves;
    const int year = m_session.accountSet.startYear;
    QSqlQuery costs = m_db.exec(
        QStringLiteral("select 资产编码, sum(借方金额) - sum(贷方金额) from 凭证 where 科目编码=? "
                       "and 入账日期 between ? and ? and 资产编码 is not null group by 资产编码"),
        {kCostAccount, sqlDates::monthBounds(year, 1).first(),
         sqlDates::monthBounds(year, period).last()});
    while (costs.next())
        costMoves.insert(costs.value(0).toString(), Money::fromStored(costs.value(1)));

    QHash<QString, std::pair<Money, int>> earlier; // accumulated, months with an amount
    QSqlQuery depreciated =
        m_db.exec(QStringLiteral("select 资产编码, sum(月折旧), sum(case when 月折旧 <> 0 then 1 else 0 end) from 折旧 "
                                 "where 折旧期间<? group by 资产编码"),
                  {period});
    while (depreciated.next())
        earlier.insert(depreciated.value(0).toString(),
                       {Money::fromStored(depreciated.value(1)), depreciated.value(2).toInt()});

    QHash<QString, double> workDone;
    QSqlQuery work = m_db.exec(
        QStringLiteral(
            "select 资产编码, sum(月工作量) from 工作量 where 折旧期间<? group by 资产编码"),
        {period});
    while (work.next())
        workDone.insert(work.value(0).toString(), work.value(1).toDouble());

    QHash<QString, std::pair<QVariant, QString>> stored;
    QSqlQuery current = m_db.exec(
        QStringLiteral("select 资产编码, 月折旧, 备注 from 折旧 where 折旧期间=?"), {period});
    while (current.next())
        stored.insert(current.value(0).toString(), {current.value(1), current.value(2).toString()});

    QString sql = QStringLiteral("select 资产编码, 资产名称, 计量单位, 数量, 入账日期, 年初原值, "
                                 "年初折旧, 年初月份工作量, 总月份工作量, 残值率, 折旧码, 备注 "
                                 "from 资产");
    QVariantList values;
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" where ") + sqlText::eitherContains(QStringLiteral("资产编码"),
                                                                   QStringLiteral("资产名称"), text,
                                                                   values);
    }
    sql += QStringLiteral(" order by 资产编码");
    const int count =
        m_db.scalar(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") 资产行"), values)
            .toInt();

    std::vector<Line> lines;
    lines.reserve(size_t(count));
    QSqlQuery assets = m_db.exec(sql, values);
    while (assets.next()) {
        Line line;
        line.code = assets.value(0).toString();
        line.name = assets.value(1).toString();
        line.unit = assets.value(2).toString();
        line.quantity = formatting::optionalNumberText(assets.value(3));
        const QString entered = assets.value(4).toString().left(10);
        const QString first = firstDates.value(line.code).left(10);
        line.entryDate = !entered.isEmpty() ? entered : !first.isEmpty() ? first : kNotEntered;
        line.cost = Money::fromStored(assets.value(5)) + costMoves.value(line.code);
        const auto before = earlier.value(line.code, {Money(), 0});
        line.accumulated = Money::fromStored(assets.value(6)) + before.first;
        line.total = assets.value(8).toDouble();
        line.rate = assets.value(9).toDouble();
        line.method = assets.value(10).isNull() ? 0 : assets.value(10).toInt();
        line.remark = assets.value(11).toString();
        const double opening = assets.value(7).toDouble();
        if (line.method == 1)
            line.used = opening + before.second;
        else if (line.method == 2)
            line.used = opening + workDone.value(line.code);
        if (stored.contains(line.code)) {
            const auto &[amount, remark] = stored.value(line.code);
            if (!amount.isNull())
                line.amount = Money::fromStored(amount);
            line.remark = remark;
        } else {
            line.remark.clear();
        }
        line.remaining = remainingOf(line);
        line.fullyDepreciated = isFullyDepreciated(line);
        if (line.fullyDepreciated)
            line.remark = kFullyDepreciated;
        lines.push_back(line);
        if (progress)
            progress(int(lines.size()), count);
    }
    return lines;
}

std::optional<Money> Depreciation::monthlyAmount(const Line &line, int period, int startYear,
                                                 double workload) {
    std::optional<Money> amount;
    const double used = line.used.value_or(0);
    const double left = line.total - used;
    const __int128 leftScaled = millionths(left);
    if (line.method == 1) {
        if (left > kEpsilon && leftScaled != 0)
            amount = Money::fromRatio(depreciableBase(line), leftScaled);
    } else if (line.method == 2) {
        if (line.total - (used + workload) >= -kEpsilon && std::fabs(left) > kEpsilon &&
            leftScaled != 0)
            amount = Money::fromRatio(depreciableBase(line) * millionths(workload),
                                      __int128(kScale) * leftScaled);
    }
    // Nothing is depreciated in the month an asset enters the books, nor before it.
    bool yearOk = false;
    bool monthOk = false;
    const int year = line.entryDate.left(4).toInt(&yearOk);
    const int month = line.entryDate.mid(5, 2).toInt(&monthOk);
    if (yearOk && monthOk && year == startYear && period <= month)
        amount = Money();
    return amount;
}

Money Depreciation::remainingOf(const Line &line) {
    return Money::fromRatio(depreciableBase(line) -
                                __int128(line.amount.value_or(Money()).cents()) * kScale,
                            kScale);
}

bool Depreciation::isFullyDepreciated(const Line &line) {
    return line.used && std::fabs(line.total - *line.used) <= kEpsilon;
}

void Depreciation::compute(std::vector<Line> &lines, int period) const {
    const QHash<QString, double> work = workloads(period);
    for (Line &line : lines) {
        if (const auto amount =
                monthlyAmount(line, period, m_session.accountSet.startYear, work.value(line.code)))
            line.amount = *amount;
        line.remaining = remainingOf(line);
    }
}

Depreciation::Totals Depreciation::totals(const std::vector<Line> &lines) {
    Totals sum;
    for (const Line &line : lines) {
        sum.cost += line.cost;
        sum.accumulated += line.accumulated;
        sum.amount += line.amount.value_or(Money());
        sum.remaining += line.remaining;
    }
    return sum;
}

Depreciation::SaveReport Depreciation::save(int period, const std::vector<Line> &lines) {
    SaveReport report;
    if (period != m_session.currentPeriod) {
        report.result = SaveResult::NotCurrentPeriod;
        return report;
    }
    Transaction transaction(m_db);
    // Another program may have closed the month since it was shown.
    if (!periodStillCurrent(m_db, m_session)) {
        report.result = SaveResult::NotCurrentPeriod;
        return report;
    }
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line &line = lines.at(size_t(i));
        if (remainingOf(line).isNegative()) {
            report.result = SaveResult::Negative;
            report.failedIndex = i;
            break;
        }
        const QString code = line.code.trimmed();
        const qint64 amount = line.amount.value_or(Money()).cents();
        const QString remark = line.remark.trimmed();
        if (m_db.exists(
                QStringLiteral("select 1 from 折旧 where 资产编码=? and 折旧期间=? limit 1"),
                {code, period}))
            m_db.exec(
                QStringLiteral("update 折旧 set 月折旧=?, 备注=? where 资产编码=? and 折旧期间=?"),
                {amount, remark, code, period});
        else
            m_db.exec(QStringLiteral(
                          "insert into 折旧 (资产编码, 折旧期间, 月折旧, 备注) values (?,?,?,?)"),
                      {code, period, amount, remark});
        ++report.stored;
    }
    transaction.commit();
    return report;
}

std::vector<VoucherLine> Depreciation::voucherLines(const std::vector<Line> &lines) {
    std::vector<VoucherLine> result;
    result.reserve(lines.size());
    for (const Line &line : lines) {
        if (line.amount && line.amount->isZero())
            continue; // nothing to book for this asset this month
        VoucherLine voucherLine;
        voucherLine.summary = QStringLiteral("计提折旧-") + line.name;
        voucherLine.accountCode = kAccumulatedAccount;
        voucherLine.accountName = QStringLiteral("累计折旧");
        voucherLine.credit = line.amount;
        voucherLine.assetCode = line.code;
        voucherLine.assetName = line.name;
        result.push_back(voucherLine);
    }
    return result;
}

QStringList Depreciation::titles() {
    return {QStringLiteral("序号"),          QStringLiteral("资产编码"),
            QStringLiteral("资产名称"),      QStringLiteral("计量单位"),
            QStringLiteral("数量"),          QStringLiteral("入账日期"),
            QStringLiteral("资产原值"),      QStringLiteral("上期累计折旧"),
            QStringLiteral("总月份/工作量"), QStringLiteral("残值率"),
            QStringLiteral("折旧码"),        QStringLiteral("上期累计月份/工作量"),
            QStringLiteral("本月折旧"),      QStringLiteral("备注"),
            QStringLiteral("剩余折旧")};
}

QString Depreciation::cellText(const Line &line, int row, int column) {
    const auto number = [](double value) { return formatting::plainNumber(value); };
    switch (column) {
    case 0:
        return QString::number(row + 1);
    case 1:
        return line.code;
    case 2:
        return line.name;
    case 3:
        return line.unit;
    case 4:
        return line.quantity;
    case 5:
        return line.entryDate;
    case 6:
        return formatting::groupedAmount(line.cost);
    case 7:
        return formatting::groupedAmount(line.accumulated);
    case 8:
        return number(line.total);
    case 9:
        return number(line.rate);
    case 10:
        return QString::number(line.method);
    case 11:
        return line.used ? number(*line.used) : QString();
    case 12:
        return line.amount ? formatting::groupedAmount(*line.amount) : QString();
    case 13:
        return line.remark;
    case 14:
        return formatting::groupedAmount(line.remaining);
    default:
        return {};
    }
}

QString Depreciation::totalsCellText(const Totals &totals, int column) {
    switch (column) {
    case 1:
        return QStringLiteral("合计");
    case 6:
        return formatting::groupedAmount(totals.cost);
    case 7:
        return formatting::groupedAmount(totals.accumulated);
    case 12:
        return formatting::groupedAmount(totals.amount);
    case 14:
        return formatting::groupedAmount(totals.remaining);
    default:
        return {};
    }
}

std::vector<Depreciation::Month> Depreciation::history(Database &db, const QString &code) {
    std::vector<Month> months;
    QSqlQuery query = db.exec(
        QStringLiteral("select 折旧期间, 月折旧, 备注 from 折旧 where 资产编码=? order by 折旧期间"),
        {code});
    while (query.next())
        months.push_back(
            {query.value(0).toInt(), Money::fromStored(query.value(1)), query.value(2).toString()});
    return months;
}
