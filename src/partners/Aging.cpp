// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/Aging.h"

#include "app/Session.h"
#include "data/Formatting.h"
#include "ledgers/CodeNames.h"

#include <QMap>
#include <algorithm>

// Rejects any word that is not a positive integer, and any limit not above the one before it.
// "30,60,90" parses; "30,30", "0,30" and "" give nullopt. Empty words between commas are skipped,
// so "30,,60" parses.
std::optional<AgingBands> AgingBands::parse(const QString &text) {
    AgingBands bands;
    // The default limits are cleared so the result holds only what the text gives.
    bands.limits.clear();
    for (const QString &word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int limit = word.trimmed().toInt(&ok);
        if (!ok || limit <= 0 || (!bands.limits.empty() && limit <= bands.limits.back()))
            return std::nullopt;
        bands.limits.push_back(limit);
    }
    if (bands.limits.empty())
        return std::nullopt;
    return bands;
}

// lower_bound finds the first limit at or above the age, so an age equal to a limit stays in that
// limit's band. With limits 30,60: ages 0–30 give 0, 31–60 give 1, and 61 or more give 2, the
// open-ended last band.
int AgingBands::bandOf(int age) const {
    const auto found = std::lower_bound(limits.begin(), limits.end(), age);
    return int(found - limits.begin());
}

QStringList AgingBands::titles() const {
    QStringList titles;
    // Each band starts one day after the previous limit: 30,60 give 0-30天, 31-60天 and 60天以上.
    // limits.back() needs at least one limit, which both parse and the default guarantee.
    int from = 0;
    for (const int limit : limits) {
        titles << QStringLiteral("%1-%2天").arg(from).arg(limit);
        from = limit + 1;
    }
    titles << QStringLiteral("%1天以上").arg(limits.back());
    return titles;
}

// The inverse of parse: the limits joined by commas, ready to be parsed again.
QString AgingBands::text() const {
    QStringList words;
    for (const int limit : limits)
        words << QString::number(limit);
    return words.join(QLatin1Char(','));
}

QStringList AgingReport::titles() const {
    return QStringList{QStringLiteral("往来单位编码"), QStringLiteral("往来单位名称"),
                       QStringLiteral("余额")} +
           bands.titles() + QStringList{QStringLiteral("最长账龄(天)")};
}

// Band cells are blank where the amount is zero. The oldest age is blank when the row's total is
// zero.
QStringList AgingReport::cells(const Row &row) const {
    QStringList cells{row.partner, row.partnerName, formatting::groupedAmount(row.total)};
    for (const Money &band : row.bands)
        cells << formatting::nonZeroGroupedAmount(band);
    cells << (row.total.isZero() ? QString() : QString::number(row.oldestAge));
    return cells;
}

namespace {

// a / b as a percentage with two decimals, rounded half away from zero.
QString percent(Money part, Money whole) {
    // A zero whole gives no share at all, which also avoids dividing by zero.
    if (whole.isZero())
        return {};
    // Scaled by 10000 so that the cents of the result are hundredths of a percent. 1,234.00 of
    // 10,000.00 gives 1234, shown with two decimals as 12.34%.
    return Money::fromRatio(__int128(part.cents()) * 10000, whole.cents()).fixedText() +
           QLatin1Char('%');
}

} // namespace

QStringList AgingReport::shareCells() const {
    // Starts with the total's share of itself, which is 100.00% unless the total is zero, and ends
    // with a blank under the oldest-age column.
    QStringList cells{QString(), QStringLiteral("占比"), percent(total.total, total.total)};
    for (const Money &band : total.bands)
        cells << percent(band, total.total);
    cells << QString();
    return cells;
}

// Partner rows come first, then the 合计 row and the share row, each matching titles column for
// column.
QList<QStringList> AgingReport::tableRows() const {
    QList<QStringList> table;
    for (const Row &row : rows)
        table << cells(row);
    table << cells(total) << shareCells();
    return table;
}

QStringList AgingReport::advanceTitles() {
    return {QStringLiteral("往来单位编码"), QStringLiteral("往来单位名称"),
            QStringLiteral("科目编码"), QStringLiteral("预收预付余额"), QStringLiteral("最早日期")};
}

// The date is blank when none of the advances supplied one.
QStringList AgingReport::advanceCells(const Advance &advance) {
    return {advance.partner, advance.partnerName, advance.accounts,
            formatting::groupedAmount(advance.amount),
            advance.since.isValid() ? formatting::formatDate(advance.since) : QString()};
}

AgingReport Aging::compute(const PartnerScope &scope, const QDate &asOf, const AgingBands &bands) {
    AgingReport report;
    report.asOf = asOf;
    report.scope = scope;
    report.bands = bands;
    report.total.partnerName = QStringLiteral("合计");
    // The total's bands are sized in advance, because every item adds to them directly by index.
    report.total.bands.assign(size_t(bands.count()), Money());
    const CodeNames names(m_db);
    // Accounts of one partner add up; the list comes sorted by partner.
    QMap<QString, AgingReport::Row> rows;
    QMap<QString, AgingReport::Advance> advances;
    for (const PartnerItems &partner : OpenItems(m_db, m_session).asOf(scope, asOf)) {
        if (!partner.items.empty()) {
            // rows is keyed by partner code, so a partner that is open under several accounts of
            // the scope gets a single row. Empty bands mark a row that was just created.
            AgingReport::Row &row = rows[partner.partner];
            if (row.bands.empty()) {
                row.partner = partner.partner;
                row.partnerName = names.project(partner.partner);
                row.bands.assign(size_t(bands.count()), Money());
            }
            // Each item's open amount goes into its band, the row and the total. The oldest age is
            // the maximum over the items.
            for (const OpenItem &item : partner.items) {
                const size_t band = size_t(bands.bandOf(item.age));
                row.bands[band] += item.open;
                row.total += item.open;
                row.oldestAge = std::max(row.oldestAge, item.age);
                report.total.bands[band] += item.open;
                report.total.total += item.open;
                report.total.oldestAge = std::max(report.total.oldestAge, item.age);
            }
        }
        if (!partner.advances.empty()) {
            // Advances are merged across accounts in the same way; the account codes are joined
            // with + in the order they are met.
            AgingReport::Advance &advance = advances[partner.partner];
            if (advance.partner.isEmpty() && advance.accounts.isEmpty()) {
                advance.partner = partner.partner;
                advance.partnerName = names.project(partner.partner);
            }
            advance.accounts +=
                (advance.accounts.isEmpty() ? QString() : QStringLiteral("+")) + partner.account;
            for (const OpenItem &item : partner.advances) {
                advance.amount += item.open;
                report.advancesTotal += item.open;
                // since keeps the earliest advance date.
                if (!advance.since.isValid() || item.date < advance.since)
                    advance.since = item.date;
            }
        }
    }
    // QMap iterates in key order, so both rows and advances come out sorted by partner code.
    for (AgingReport::Row &row : rows)
        report.rows.push_back(std::move(row));
    for (AgingReport::Advance &advance : advances)
        report.advances.push_back(std::move(advance));
    return report;
}

std::vector<Aging::Overdue> Aging::largestOverdue(const PartnerScope &scope, const QDate &asOf,
                                                  int days, int count) {
    const CodeNames names(m_db);
    QMap<QString, Overdue> byPartner;
    // Only items older than days count, summed per partner across every account of the scope.
    for (const PartnerItems &partner : OpenItems(m_db, m_session).asOf(scope, asOf)) {
        for (const OpenItem &item : partner.items) {
            if (item.age <= days)
                continue;
            Overdue &overdue = byPartner[partner.partner];
            overdue.partner = partner.partner;
            overdue.amount += item.open;
            overdue.oldestAge = std::max(overdue.oldestAge, item.age);
        }
    }
    std::vector<Overdue> result;
    for (Overdue &overdue : byPartner) {
        overdue.partnerName = names.project(overdue.partner);
        result.push_back(std::move(overdue));
    }
    // stable_sort keeps the QMap's partner-code order among equal amounts.
    std::stable_sort(result.begin(), result.end(),
                     [](const Overdue &a, const Overdue &b) { return a.amount > b.amount; });
    // Keeps the first count partners; a count of zero or less gives an empty list.
    if (result.size() > size_t(std::max(0, count)))
        result.resize(size_t(std::max(0, count)));
    return result;
}

QString Aging::overdueReceivablesText() {
    // The date used is the last day of the current period in the start year: for period 3, 31
    // March.
    const QDate month(m_session.accountSet.startYear, m_session.currentPeriod, 1);
    QStringList parts;
    for (const Overdue &overdue : largestOverdue(PartnerScope::parse(QStringLiteral("应收")),
                                                 month.addDays(month.daysInMonth() - 1), 30, 5))
        parts << QStringLiteral("%1 %2 (最长 %3 天)")
                     .arg(overdue.partnerName.isEmpty() ? overdue.partner : overdue.partnerName,
                          formatting::groupedAmount(overdue.amount))
                     .arg(overdue.oldestAge);
    // Gives 无 when no receivable is past 30 days.
    return parts.isEmpty() ? QStringLiteral("无") : parts.join(QStringLiteral("; "));
}
