// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementChecks.h"

#include "app/Session.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "ledgers/CodeNames.h"
#include "ledgers/PeriodBalances.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

#include <QMap>
#include <algorithm>

namespace {

// Working values of the balance sheet per level-1 account: 0 期初余额, 3 期末余额, 4 年初余额.
using SheetFigures = QHash<QString, std::vector<std::optional<Money>>>;
constexpr int kPeriodStart = 0;
constexpr int kPeriodEnd = 3;
constexpr int kYearStart = 4;

const QStringList &cashAccounts() {
    static const QStringList codes{QStringLiteral("1001"), QStringLiteral("1002"),
                                   QStringLiteral("1012")};
    return codes;
}

const QStringList &retainedProfitAccounts() {
    static const QStringList codes{QStringLiteral("3103"), QStringLiteral("3104")};
    return codes;
}

Money figure(const SheetFigures &sheet, const QStringList &codes, int column) {
    Money sum;
    for (const QString &code : codes) {
        const auto values = sheet.constFind(code);
        if (values != sheet.cend() && size_t(column) < values->size())
            sum += (*values)[size_t(column)].value_or(Money());
    }
    return sum;
}

// The profit still in the income and expense accounts, not yet carried to 3103: what they
// moved since the start of the year (their openings hold turnover, not a balance).
Money uncarriedProfit(const std::vector<StatementEngine::WorkingRow> &working) {
    Money profit;
    for (const StatementEngine::WorkingRow &row : working) {
        if (!PeriodBalances::holdsTurnover(row.category))
            continue;
        const Money moved =
            row.values[kPeriodEnd].value_or(Money()) - row.values[kYearStart].value_or(Money());
        profit += PeriodBalances::sideOf(row.category) == BalanceSide::Credit ? moved : -moved;
    }
    return profit;
}

QString uncarriedNote(Money profit) {
    return QStringLiteral("期末损益类科目尚有余额 (收入减费用 %1) 未结转到本年利润, 请先结转损益")
        .arg(formatting::groupedAmount(profit));
}

std::optional<Money> cellAmount(const QString &cell) {
    const Money::Parsed parsed = Money::parse(cell);
    if (!parsed)
        return std::nullopt;
    return parsed.value;
}

StatementEngine::Result computeStored(Database &db, const Session &session, StatementKind kind,
                                      int period) {
    return StatementEngine(db, session).compute(kind, period, StatementLayoutStore(db).load(kind));
}

StatementChecks::Check compared(const QString &first, const QString &second, Money a, Money b) {
    StatementChecks::Check check;
    check.name = first + QStringLiteral(" = ") + second;
    check.firstLabel = first;
    check.secondLabel = second;
    check.first = a;
    check.second = b;
    check.agrees = a == b;
    return check;
}

} // namespace

std::vector<StatementChecks::Check> StatementChecks::run(int period) {
    const StatementEngine::Result sheet =
        computeStored(m_db, m_session, StatementKind::BalanceSheet, period);
    SheetFigures figures;
    for (const StatementEngine::WorkingRow &row : sheet.working)
        figures.insert(row.code, row.values);

    const Money uncarried = uncarriedProfit(sheet.working);
    std::vector<Check> checks{balanceSheetTotals(sheet.rows, false, uncarried),
                              balanceSheetTotals(sheet.rows, true, uncarried),
                              retainedProfit(period, figures, uncarried)};
    for (Check &check : cash(period, figures))
        checks.push_back(std::move(check));
    checks.push_back(carriedForward(period));
    return checks;
}

StatementChecks::Check StatementChecks::balanceSheetTotals(const QList<QStringList> &rows,
                                                           bool yearStart, Money uncarried) {
    // The last row holds 资产总计 on the left and 负债和所有者权益总计 on the right.
    const QString column = yearStart ? QStringLiteral("年初数") : QStringLiteral("期末数");
    const QStringList last = rows.isEmpty() ? QStringList() : rows.last();
    const std::optional<Money> assets = cellAmount(last.value(yearStart ? 2 : 3));
    const std::optional<Money> claims = cellAmount(last.value(yearStart ? 6 : 7));
    Check check = compared(QStringLiteral("资产总计(%1)").arg(column),
                           QStringLiteral("负债和所有者权益总计(%1)").arg(column),
                           assets.value_or(Money()), claims.value_or(Money()));
    if (!assets || !claims) {
        check.agrees = false;
        check.explanation =
            QStringLiteral("资产负债表最后一行的%1不是金额, 请检查报表格式").arg(column);
    } else if (!check.agrees) {
        check.explanation =
            QStringLiteral("请核对期初余额, 以及报表公式是否包含了所有有余额的科目");
        // The balance sheet leaves income and expenses out: not carried forward, they unbalance
        // the end of the period.
        if (yearStart)
            check.explanation = QStringLiteral("期初余额借贷不平衡, 请在基础资料 → 期初中核对");
        else if (!uncarried.isZero())
            check.explanation = uncarriedNote(uncarried);
    }
    return check;
}

std::optional<Money> StatementChecks::netProfitSinceStart(int period) {
    auto netProfit = [&](int at) -> std::optional<std::pair<Money, Money>> {
        const StatementEngine::Result income =
            computeStored(m_db, m_session, StatementKind::IncomeStatement, at);
        for (const QStringList &row : income.rows) {
            if (!row.value(0).contains(QStringLiteral("净利润")))
                continue;
            const std::optional<Money> month = cellAmount(row.value(2));
            const std::optional<Money> year = cellAmount(row.value(3));
            if (!month || !year)
                return std::nullopt;
            return std::pair{*month, *year};
        }
        return std::nullopt;
    };
    const auto now = netProfit(period);
    // Books begun in the middle of the year hold the months before in their openings: the
    // profit of those months is already in the opening 3103/3104, so it is left out here. At
    // the start period 本年累计数 less 本期数 is exactly that profit (0 in books begun in
    // January).
    const auto first = netProfit(m_session.accountSet.startPeriod);
    if (!now || !first)
        return std::nullopt;
    return now->second - (first->second - first->first);
}

Money StatementChecks::appropriations(int period) {
    // A voucher that debits 3104 and credits 3101 or 2232 moves profit out of 3104 to the
    // reserve or to the owners; it moves the smaller of the two sides (a voucher that also
    // carries 3103 into 3104 or splits 3104 among its sub-accounts leaves the rest in the
    // retained profit). Vouchers are numbered per month, so a voucher is its month and number.
    struct Sides {
        Money fromRetained; // debits of 3104
        Money toOthers;     // credits of 3101 and 2232
    };
    QMap<std::pair<int, int>, Sides> vouchers;
    const QVariantList dates =
        PeriodBalances(m_db, m_session).dateBounds(m_session.accountSet.startPeriod, period);
    // One range of codes at a time, so the account index finds the few lines (an "or" of the
    // three would read the whole year by date).
    for (const QString &prefix :
         {QStringLiteral("3104"), QStringLiteral("3101"), QStringLiteral("2232")}) {
        QString next = prefix;
        next.back() = QChar(next.back().unicode() + 1);
        QSqlQuery query = m_db.exec(
            QStringLiteral("select 入账日期, 凭证编号, 借方金额, 贷方金额 from 凭证 where "
                           "科目编码 >= ? and 科目编码 < ? and 入账日期 between ? and ?"),
            QVariantList{prefix, next} + dates);
        while (query.next()) {
            const int month = sqlDates::fromText(query.value(0).toString()).month();
            Sides &sides = vouchers[{month, query.value(1).toInt()}];
            if (prefix == QStringLiteral("3104"))
                sides.fromRetained += Money::fromStored(query.value(2));
            else
                sides.toOthers += Money::fromStored(query.value(3));
        }
    }
    Money moved;
    for (const Sides &sides : vouchers)
        moved += std::min(sides.fromRetained, sides.toOthers);
    return moved;
}

StatementChecks::Check StatementChecks::retainedProfit(int period, const SheetFigures &sheet,
                                                       Money uncarried) {
    // 3103 and 3104 are equity: their balances are credit − debit, so profit raises them and
    // an appropriation lowers them.
    const Money change = figure(sheet, retainedProfitAccounts(), kPeriodEnd) -
                         figure(sheet, retainedProfitAccounts(), kYearStart);
    const std::optional<Money> profit = netProfitSinceStart(period);
    const Money given = appropriations(period);
    Check check =
        compared(QStringLiteral("未分配利润本年增加"), QStringLiteral("本年净利润减利润分配"),
                 change, profit.value_or(Money()) - given);
    if (!profit) {
        check.agrees = false;
        check.explanation =
            QStringLiteral("利润表中没有含\"净利润\"且有金额的行, 请检查利润表格式");
        return check;
    }
    if (check.agrees)
        return check;
    // Income and expenses not yet carried to 3103 are the usual reason in an open month.
    check.explanation =
        QStringLiteral("净利润 %1, 转出到盈余公积和应付利润 %2")
            .arg(formatting::groupedAmount(*profit), formatting::groupedAmount(given));
    if (!uncarried.isZero())
        check.explanation += QStringLiteral("; ") + uncarriedNote(uncarried);
    else
        check.explanation +=
            QStringLiteral("; 本年利润或利润分配有不是结转损益、提取盈余公积或分配利润的凭证行");
    return check;
}

std::vector<StatementChecks::Check> StatementChecks::cash(int period, const SheetFigures &sheet) {
    const StatementEngine::Result flows =
        computeStored(m_db, m_session, StatementKind::CashFlowStatement, period);
    // The grand total is the last row of the statement: 本期金额, then 本年金额 (from the start
    // period, as the balance sheet's 年初余额 is the balance at the start period).
    const QStringList last = flows.rows.isEmpty() ? QStringList() : flows.rows.last();
    const bool unassigned =
        std::any_of(flows.notes.cbegin(), flows.notes.cend(), [](const QString &note) {
            return note.contains(QStringLiteral("没有流量项目"));
        });
    const Money cashEnd = figure(sheet, cashAccounts(), kPeriodEnd);
    const struct {
        int column;
        const char *first;
        const char *second;
        int from; // the sheet's figure the change is counted from
    } spans[] = {{2, "现金净增加额(本期)", "货币资金本期增加", kPeriodStart},
                 {3, "现金净增加额(本年)", "货币资金本年增加", kYearStart}};
    std::vector<Check> checks;
    for (const auto &span : spans) {
        const std::optional<Money> net = cellAmount(last.value(span.column));
        Check check =
            compared(QString::fromUtf8(span.first), QString::fromUtf8(span.second),
                     net.value_or(Money()), cashEnd - figure(sheet, cashAccounts(), span.from));
        if (!net) {
            check.agrees = false;
            check.explanation = QStringLiteral("现金流量表最后一行的%1不是金额")
                                    .arg(StatementFormat::of(StatementKind::CashFlowStatement)
                                             .headers.value(span.column));
        } else if (!check.agrees) {
            check.explanation =
                unassigned && span.column == 2
                    ? QStringLiteral("本期有现金类科目的凭证行没有流量项目")
                    : QStringLiteral("有现金类科目的凭证行没有流量项目 (流量明细表 → 未分配), "
                                     "或流量项目填在了非现金科目的凭证行上");
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

StatementChecks::Check StatementChecks::carriedForward(int period) {
    // Each closed month's carry-forward empties the income and expense accounts, so each of
    // their balances stays 0 from month to month exactly when every closed month's net
    // movement is 0; the month that moves names the month changed after its carry-forward.
    // Their opening rows hold the turnover before a mid-year start, not a balance, so only
    // the months of these books count.
    const int last = std::min(period, m_session.maxClosedPeriod);
    const CodeNames names(m_db);
    const int length = m_session.accountSet.level1CodeLength;
    PeriodBalances balances(m_db, m_session);
    QHash<QString, Totals> before = balances.broughtForward(m_session.accountSet.startPeriod);
    QStringList failures;
    Money left;
    for (int month = m_session.accountSet.startPeriod; month <= last; ++month) {
        const QHash<QString, Totals> through = balances.broughtForward(month + 1);
        QStringList codes = through.keys();
        std::sort(codes.begin(), codes.end());
        for (const QString &code : codes) {
            const QString category = names.category(code.left(length));
            if (!PeriodBalances::holdsTurnover(category))
                continue;
            const Totals was = before.value(code);
            const Totals now = through.value(code);
            const Money residue =
                PeriodBalances::balance(PeriodBalances::sideOf(category),
                                        {now.debit - was.debit, now.credit - was.credit})
                    .value_or(Money());
            if (residue.isZero())
                continue;
            left += residue < Money() ? -residue : residue;
            failures << QStringLiteral("%1 %2 %3月 余额 %4")
                            .arg(code, names.account(code))
                            .arg(month)
                            .arg(formatting::groupedAmount(residue));
        }
        before = through;
    }
    Check check = compared(QStringLiteral("已结账月份损益类科目余额"), QStringLiteral("应为零"),
                           left, Money());
    if (!check.agrees)
        check.explanation = QStringLiteral("结转损益后又改动了凭证, 月末未结平: ") +
                            failures.join(QStringLiteral(", "));
    return check;
}

QStringList StatementChecks::titles() {
    return {QStringLiteral("检查项目"), QStringLiteral("金额一"), QStringLiteral("金额二"),
            QStringLiteral("结果")};
}

QStringList StatementChecks::cells(const Check &check) {
    return {check.name, formatting::groupedAmount(check.first),
            formatting::groupedAmount(check.second),
            check.agrees ? QStringLiteral("相符") : QStringLiteral("不符")};
}

QStringList StatementChecks::failureNotes(const std::vector<Check> &checks) {
    QStringList notes;
    for (const Check &check : checks) {
        if (check.agrees)
            continue;
        QString note = QStringLiteral("报表勾稽不符: %1 %2 ≠ %3 %4")
                           .arg(check.firstLabel, formatting::groupedAmount(check.first),
                                check.secondLabel, formatting::groupedAmount(check.second));
        if (!check.explanation.isEmpty())
            note += QStringLiteral("; ") + check.explanation;
        notes << note;
    }
    return notes;
}

bool StatementChecks::allAgree(const std::vector<Check> &checks) {
    return std::all_of(checks.begin(), checks.end(), [](const Check &c) { return c.agrees; });
}
