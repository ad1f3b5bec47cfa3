// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/DetailLedger.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/RowReader.h"
#include "data/SqlDates.h"
#include "ledgers/CodeNames.h"
#include "ledgers/WidestTexts.h"

// periods is an SQL fragment on 结账 and periodValues are its bound values. They follow the
// condition's values because their placeholders come after the condition's. The parentheses around
// the condition keep an "or" inside it from swallowing the period clause.
Totals DetailLedger::periodTotals(const QueryConditions::Sql &condition, const QString &periods,
                                  const QVariantList &periodValues) {
    QSqlQuery query =
        m_db.exec(QStringLiteral(
                      "select sum(借方合计), sum(贷方合计), sum(入库合计), sum(出库合计) from 结账 "
                      "where (") +
                      condition.text + QStringLiteral(") and ") + periods,
                  condition.values + periodValues);
    Totals totals;
    // The totals keep their defaults when no row comes back.
    if (query.next()) {
        totals.debit = Money::fromStored(query.value(0));
        totals.credit = Money::fromStored(query.value(1));
        totals.quantityIn = query.value(2).toDouble();
        totals.quantityOut = query.value(3).toDouble();
    }
    return totals;
}

namespace {

// The cells of the voucher row the reader stands on, with the names behind its codes.
void readVoucherRow(const RowReader &rows, const CodeNames &names, DetailLedger::Line &line) {
    // The indices follow the select list in appendPeriodLines, from 0 for the date to 11 for the
    // quantity out.
    line.date = sqlDates::fromText(rows.text(0));
    line.voucherNumber = rows.integer(1);
    line.summary = rows.text(2);
    line.account = rows.text(3);
    line.debit = rows.money(4);
    line.credit = rows.money(5);
    line.asset = rows.text(6);
    line.mainProject = rows.text(7);
    line.secondaryProject = rows.text(8);
    line.invoice = rows.text(9);
    line.quantityIn = rows.number(10);
    line.quantityOut = rows.number(11);
    // Names come from the CodeNames tables and are empty for codes without a row.
    line.accountName = names.account(line.account);
    line.assetName = names.asset(line.asset);
    line.mainProjectName = names.project(line.mainProject);
    line.secondaryProjectName = names.project(line.secondaryProject);
}

// The running balance and stock: each line carries those of the line before, signed by the
// category of its own account.
class RunningBalance {
public:
    explicit RunningBalance(const CodeNames &names) : m_names(names) {}

    void carry(const std::optional<Money> &balance, const std::optional<double> &stock,
               DetailLedger::Line &line) {
        // The side of each account is worked out once and cached by code. A long ledger on few
        // accounts thus calls sideOf once per account.
        auto side = m_sides.constFind(line.account);
        if (side == m_sides.cend())
            side = m_sides.insert(line.account,
                                  PeriodBalances::sideOf(m_names.category(line.account)));
        // The previous line's balance and stock come in as arguments, so carry must be called in
        // the order of the lines.
        line.balance = PeriodBalances::carry(*side, balance, line.debit, line.credit);
        line.stock = PeriodBalances::carryStock(*side, stock, line.quantityIn, line.quantityOut);
    }

private:
    const CodeNames &m_names;
    QHash<QString, BalanceSide> m_sides;
};

} // namespace

std::vector<DetailLedger::Line> DetailLedger::fill(const QueryConditions::Sql &condition,
                                                   int fromPeriod, int toPeriod,
                                                   const Progress &progress) {
    std::vector<Line> lines;
    // Without a condition no query can be built, so the list stays empty, with no brought-forward
    // line either.
    if (condition.text.isEmpty())
        return lines;
    const CodeNames names(m_db);
    // The brought-forward line always comes first. appendPeriodLines reads lines.back() from the
    // start, and addSubtotals relies on it.
    lines.push_back(broughtForward(condition, fromPeriod, names));
    appendPeriodLines(lines, condition, fromPeriod, toPeriod, names, progress);
    return lines;
}

DetailLedger::Line DetailLedger::broughtForward(const QueryConditions::Sql &condition,
                                                int fromPeriod, const CodeNames &names) {
    // Brought forward: opening balances and the closed periods before the range, signed by the
    // category of the first account found.
    Line forward;
    forward.kind = LineKind::BroughtForward;
    // Balance and stock start at zero when the range has no closed periods before it or the
    // account has no side.
    forward.balance = Money();
    forward.stock = 0.0;
    // Only the first matching 结账 row by rowid picks the side. The totals then cover every matching
    // row before fromPeriod, whatever its account.
    const QVariant firstAccount =
        m_db.scalar(QStringLiteral("select 科目编码 from 结账 where (") + condition.text +
                        QStringLiteral(") and 结账期间<? order by rowid limit 1"),
                    condition.values + QVariantList{fromPeriod});
    if (firstAccount.isValid()) {
        const BalanceSide side = PeriodBalances::sideOf(names.category(firstAccount.toString()));
        const Totals totals =
            periodTotals(condition, QStringLiteral("结账期间<?"), QVariantList{fromPeriod});
        // With BalanceSide::None the totals are read but not used, and the line keeps a balance
        // and stock of zero.
        if (side != BalanceSide::None) {
            forward.balance = PeriodBalances::balance(side, totals);
            forward.stock = PeriodBalances::stock(side, totals);
        }
    }
    return forward;
}

void DetailLedger::appendPeriodLines(std::vector<Line> &lines,
                                     const QueryConditions::Sql &condition, int fromPeriod,
                                     int toPeriod, const CodeNames &names,
                                     const Progress &progress) {
    const PeriodBalances periods(m_db, m_session);
    // The condition's values come first, then the two date bounds, matching the order of the
    // placeholders in the text built next.
    const QVariantList values = condition.values + periods.dateBounds(fromPeriod, toPeriod);
    // Held to an account or a prefix of codes, the rows are best found through the code
    // index; left to itself SQLite would walk the date index over the whole year. "+" keeps
    // the date range off that index.
    const bool byAccount = condition.seekFields.contains(QStringLiteral("科目编码"));
    const QString dates = QStringLiteral(") and %1 between ? and ?")
                              .arg(byAccount ? m_db.unindexed(QStringLiteral("入账日期"))
                                             : QStringLiteral("入账日期"));
    // With codes alone the count comes from the index; it spares the moves of a growing list.
    if (byAccount && condition.fields == QStringList{QStringLiteral("科目编码")}) {
        // 1 + the count makes room for the brought-forward line already in the list as well as
        // each voucher row.
        lines.reserve(1 + m_db.scalar(QStringLiteral("select count(*) from 凭证 where (") +
                                          condition.text + dates,
                                      values)
                              .toLongLong());
    }
    RowReader rows(
        m_db,
        QStringLiteral("select 入账日期, 凭证编号, 凭证摘要, 科目编码, 借方金额, 贷方金额, "
                       "资产编码, 主项目编码, 次项目编码, 发票, 入库, 出库 from 凭证 where (") +
            condition.text + dates + QStringLiteral(" order by 入账日期, 凭证编号, rowid"),
        values);
    RunningBalance running(names);
    while (rows.next()) {
        // Built in place: a copy per line into a long list costs as much as reading it.
        const std::optional<Money> balance = lines.back().balance;
        const std::optional<double> stock = lines.back().stock;
        Line &line = lines.emplace_back();
        // rowNumber is the list size after the new line is added. With the brought-forward line at
        // index 0, the first voucher row is numbered 2.
        line.rowNumber = int(lines.size());
        readVoucherRow(rows, names, line);
        running.carry(balance, stock, line);
        // Progress is reported every 4096 lines, with the line count and 0.
        if (progress && lines.size() % 4096 == 0)
            progress(int(lines.size()), 0);
    }
}

bool DetailLedger::addSubtotals(std::vector<Line> &lines, const QueryConditions::Sql &condition,
                                int fromPeriod) {
    // Without a condition there are no lines to total (and no valid query).
    if (lines.empty() || lines.back().kind == LineKind::YearTotal || condition.text.isEmpty())
        return false;
    // The year's turnover before the range: the closed periods and what the opening rows of
    // income and expense accounts hold of the months before the start; other opening rows are
    // balances.
    const auto [rows, values] = PeriodBalances(m_db, m_session).yearTurnoverRows(fromPeriod);
    // yearToDate starts from the turnover before the range and grows by each month as pair runs.
    // Each year line thus shows the year's sum up to and including its month.
    Totals yearToDate = periodTotals(condition, rows, values);

    // A month line takes the balance and stock of the line before it: the month's last voucher, or
    // the brought-forward line. The year line copies it and swaps in the year sums.
    auto pair = [&](const Totals &month, const Line &last) {
        yearToDate += month;
        Line monthLine;
        monthLine.kind = LineKind::MonthTotal;
        monthLine.debit = month.debit;
        monthLine.credit = month.credit;
        monthLine.quantityIn = month.quantityIn;
        monthLine.quantityOut = month.quantityOut;
        monthLine.balance = last.balance;
        monthLine.stock = last.stock;
        Line yearLine = monthLine;
        yearLine.kind = LineKind::YearTotal;
        yearLine.debit = yearToDate.debit;
        yearLine.credit = yearToDate.credit;
        yearLine.quantityIn = yearToDate.quantityIn;
        yearLine.quantityOut = yearToDate.quantityOut;
        return std::pair{monthLine, yearLine};
    };

    std::vector<Line> result;
    result.reserve(lines.size() + 26);
    Totals month;
    int currentMonth = 0;
    // Lines are moved into result one by one, and lines is replaced by result at the end.
    for (Line &line : lines) {
        if (line.kind == LineKind::Voucher) {
            // A new month is spotted by a change of month number. With rows in March and then
            // April, the first April row first pushes March's month and year lines, then the month
            // total restarts from zero.
            if (currentMonth != 0 && line.date.month() != currentMonth) {
                auto [m, y] = pair(month, result.back());
                result.push_back(m);
                result.push_back(y);
                month = {};
            }
            currentMonth = line.date.month();
            // Only voucher lines add to the month; the brought-forward line passes through
            // untouched.
            month += Totals{line.debit, line.credit, line.quantityIn, line.quantityOut};
        }
        result.push_back(std::move(line));
    }
    // The last month's pair, or one pair after the brought-forward line alone.
    auto [m, y] = pair(month, result.back());
    result.push_back(m);
    result.push_back(y);
    lines = std::move(result);
    return true;
}

QStringList DetailLedger::titles() {
    return {
        QStringLiteral("序号"),       QStringLiteral("入账日期"),   QStringLiteral("凭证号"),
        QStringLiteral("摘要"),       QStringLiteral("借方"),       QStringLiteral("贷方"),
        QStringLiteral("余额"),       QStringLiteral("科目编码"),   QStringLiteral("科目名称"),
        QStringLiteral("资产编码"),   QStringLiteral("资产名称"),   QStringLiteral("主项目编码"),
        QStringLiteral("主项目名称"), QStringLiteral("次项目编码"), QStringLiteral("次项目名称"),
        QStringLiteral("发票"),       QStringLiteral("入库"),       QStringLiteral("出库"),
        QStringLiteral("库存")};
}

QString DetailLedger::cellText(const Line &line, int column) {
    const bool voucher = line.kind == LineKind::Voucher;
    const bool total = line.kind == LineKind::MonthTotal || line.kind == LineKind::YearTotal;
    switch (column) {
    case 0:
        // Only voucher lines show a number.
        return voucher ? QString::number(line.rowNumber) : QString();
    case 1:
        switch (line.kind) {
        case LineKind::BroughtForward:
            return QStringLiteral("上期余额");
        case LineKind::MonthTotal:
            return QStringLiteral("本月合计");
        case LineKind::YearTotal:
            return QStringLiteral("本年累计");
        case LineKind::Voucher:
            return formatting::formatDate(line.date);
        }
        // This is reached only for a kind outside the four handled above.
        return {};
    case 2:
        return voucher ? QString::number(line.voucherNumber) : QString();
    case 3:
        return line.summary;
    case 4:
        return total ? formatting::groupedAmount(line.debit)
                     : formatting::nonZeroGroupedAmount(line.debit);
    case 5:
        return total ? formatting::groupedAmount(line.credit)
                     : formatting::nonZeroGroupedAmount(line.credit);
    case 6:
        // The balance column is empty when the line holds no balance.
        return formatting::optionalGroupedAmount(line.balance);
    case 7:
        return line.account;
    case 8:
        return line.accountName;
    case 9:
        return line.asset;
    case 10:
        return line.assetName;
    case 11:
        return line.mainProject;
    case 12:
        return line.mainProjectName;
    case 13:
        return line.secondaryProject;
    case 14:
        return line.secondaryProjectName;
    case 15:
        return line.invoice;
    case 16:
        return total ? formatting::quantityCellText(line.quantityIn)
                     : formatting::nonZeroQuantityText(line.quantityIn);
    case 17:
        return total ? formatting::quantityCellText(line.quantityOut)
                     : formatting::nonZeroQuantityText(line.quantityOut);
    case 18:
        return formatting::optionalQuantityText(line.stock);
    default:
        return {};
    }
}

QHash<int, QString> DetailLedger::widestTexts(const std::vector<Line> &lines) {
    // Numeric columns are measured by value, so the largest number counts as widest rather than
    // the longest text. A missing balance or stock measures as 0; every other column is measured
    // by the length of its cellText.
    const auto measure = [](const Line &line, int column) -> double {
        switch (column) {
        case 0:
            return line.rowNumber;
        case 2:
            return line.voucherNumber;
        case 4:
            return double(line.debit.cents());
        case 5:
            return double(line.credit.cents());
        case 6:
            return line.balance ? double(line.balance->cents()) : 0;
        case 16:
            return line.quantityIn;
        case 17:
            return line.quantityOut;
        case 18:
            return line.stock.value_or(0);
        default:
            return double(cellText(line, column).size());
        }
    };
    // Column 1 is not in the list, so no width is measured for it here.
    return ::widestTexts(lines, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                         measure, &cellText);
}

Highlight DetailLedger::highlight(const Line &line, int column) {
    const bool total = line.kind == LineKind::MonthTotal || line.kind == LineKind::YearTotal;
    // Total lines are highlighted from column 1 on; the number column and all other lines stay
    // plain.
    return total && column >= 1 ? Highlight::Total : Highlight::None;
}
