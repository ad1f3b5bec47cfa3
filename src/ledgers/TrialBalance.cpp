// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/TrialBalance.h"

#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "ledgers/BalanceTable.h"
#include "printing/ReportDocument.h"

namespace {

// A net balance (debit − credit) on its own side.
void putOnSides(Money net, Money &debit, Money &credit) {
    // A net of −150 gives debit 0 and credit 150. A net of 200 gives debit 200 and credit 0. Zero
    // leaves both sides zero.
    debit = net.isNegative() ? Money() : net;
    credit = net.isNegative() ? -net : Money();
}

} // namespace

TrialBalance::Result TrialBalance::fill(const QString &code, bool multiLevel, int fromPeriod,
                                        int toPeriod) {
    Result result;
    result.logHead = OperationLog::printedHead(m_db);
    // Only a report over the whole chart, with an empty code, is checked for balance at the end.
    result.wholeChart = code.isEmpty();
    Line total;
    total.code = QStringLiteral("合计");
    total.total = true;
    Money openingNet;
    Money closingNet;
    QString top; // the last account added to the total; its sub-accounts are inside it
    for (const BalanceTable::Line &row :
         BalanceTable(m_db, m_session).fill(code, multiLevel, fromPeriod, toPeriod)) {
        Line line;
        line.number = row.number;
        line.code = row.code;
        line.name = row.name;
        // A row without a debit counts as unmoved. A missing debit or credit is taken as zero in
        // the sums.
        line.moved = row.debit.has_value();
        line.debit = row.debit.value_or(Money());
        line.credit = row.credit.value_or(Money());
        // For example, an opening net of −100 with debit 30 and credit 50 gives −120, which shows
        // as a closing credit of 120.
        const Money closing = row.openingNet + line.debit - line.credit;
        putOnSides(row.openingNet, line.openingDebit, line.openingCredit);
        putOnSides(closing, line.closingDebit, line.closingCredit);
        // A line is added to the total only if it does not start with the last added code. With
        // rows 1001, 100101, 100102 and 1002, only 1001 and 1002 are added, so sub-accounts are
        // not counted twice.
        if (top.isEmpty() || !line.code.startsWith(top)) {
            top = line.code;
            // Each side of the total adds the accounts' sides, as the paper form is added up.
            total.openingDebit += line.openingDebit;
            total.openingCredit += line.openingCredit;
            total.debit += line.debit;
            total.credit += line.credit;
            total.closingDebit += line.closingDebit;
            total.closingCredit += line.closingCredit;
        }
        result.lines.push_back(std::move(line));
    }
    // With no rows there is no total line and the verdict stays empty.
    if (result.lines.empty())
        return result;
    // The total always shows its movement cells, even when they are zero.
    total.moved = true;
    result.lines.push_back(total);
    result.verdict = result.wholeChart
                         ? verdict(total)
                         : QStringLiteral("只列出 %1 及其明细科目, 不作试算平衡检查").arg(code);
    return result;
}

// Each of the three pairs is compared on its own. For example, an opening debit of 500 against a
// credit of 480 gives "期初余额借方比贷方多" followed by 20 as formatted by groupedAmount.
QString TrialBalance::verdict(const Line &total) {
    const struct {
        const char *caption;
        Money debit;
        Money credit;
    } pairs[] = {{"期初余额", total.openingDebit, total.openingCredit},
                 {"本期发生额", total.debit, total.credit},
                 {"期末余额", total.closingDebit, total.closingCredit}};
    QStringList differences;
    for (const auto &pair : pairs) {
        if (pair.debit == pair.credit)
            continue;
        const bool debitMore = pair.debit > pair.credit;
        differences << QStringLiteral("%1%2比%3多 %4")
                           .arg(QString::fromUtf8(pair.caption),
                                debitMore ? QStringLiteral("借方") : QStringLiteral("贷方"),
                                debitMore ? QStringLiteral("贷方") : QStringLiteral("借方"),
                                formatting::groupedAmount(debitMore ? pair.debit - pair.credit
                                                                    : pair.credit - pair.debit));
    }
    // Only when all three pairs are equal is the balanced text returned.
    if (differences.isEmpty())
        return balancedText();
    return QStringLiteral("试算不平衡: ") + differences.join(QStringLiteral("; "));
}

ReportDocument TrialBalance::document(const Result &result, const QString &company, int year,
                                      int fromPeriod, int toPeriod) {
    ReportDocument document;
    document.logHead = result.logHead;
    document.title = QStringLiteral("试算平衡表");
    document.company = company;
    // When the range is a single period, the date shows one month instead of a span.
    document.dateText =
        fromPeriod == toPeriod
            ? QStringLiteral("%1 年 %2 月").arg(year).arg(fromPeriod)
            : QStringLiteral("%1 年 %2 月至 %3 月").arg(year).arg(fromPeriod).arg(toPeriod);
    const auto sides = [] {
        return QList<ReportHeaderCell>{{QStringLiteral("借方")}, {QStringLiteral("贷方")}};
    };
    // The header has two rows. The code and name titles stand through both, and each of the three
    // balance titles stands over a 借方 and 贷方 cell in the second row.
    document.headerRows = {{{QStringLiteral("科目编码"), 1, 2},
                            {QStringLiteral("科目名称"), 1, 2},
                            {QStringLiteral("期初余额"), 2, 1},
                            {QStringLiteral("本期发生额"), 2, 1},
                            {QStringLiteral("期末余额"), 2, 1}},
                           sides() + sides() + sides()};
    // These indexes count printed columns, which start at grid column 1. So 0 is the code, 1 the
    // name and 2–7 the six amounts, matching the eight widths below.
    document.amountColumns = {2, 3, 4, 5, 6, 7};
    document.columnWidths = {2, 4, 3, 3, 3, 3, 3, 3};
    const int columns = int(titles().size());
    for (const Line &line : result.lines) {
        QStringList row;
        // Starting at column 1 leaves 序号 out of the printed rows.
        for (int column = 1; column < columns; ++column)
            row << cellText(line, column);
        document.rows << row;
    }
    return document;
}

QStringList TrialBalance::titles() {
    return {QStringLiteral("序号"),     QStringLiteral("科目编码"), QStringLiteral("科目名称"),
            QStringLiteral("期初借方"), QStringLiteral("期初贷方"), QStringLiteral("本期借方"),
            QStringLiteral("本期贷方"), QStringLiteral("期末借方"), QStringLiteral("期末贷方")};
}

QString TrialBalance::cellText(const Line &line, int column) {
    // The total line formats every balance with groupedAmount, and other lines use
    // nonZeroGroupedAmount.
    const auto balance = line.total ? formatting::groupedAmount : formatting::nonZeroGroupedAmount;
    const auto movement = [&line](Money value) {
        return line.moved ? formatting::groupedAmount(value) : QString();
    };
    switch (column) {
    case 0:
        // The total line has no number.
        return line.total ? QString() : QString::number(line.number);
    case 1:
        return line.code;
    case 2:
        return line.name;
    case 3:
        return balance(line.openingDebit);
    case 4:
        return balance(line.openingCredit);
    case 5:
        return movement(line.debit);
    case 6:
        return movement(line.credit);
    case 7:
        return balance(line.closingDebit);
    case 8:
        return balance(line.closingCredit);
    default:
        return {};
    }
}

Highlight TrialBalance::highlight(const Line &line, int column) {
    // The total line is highlighted from column 1 onward, so its empty number cell stays plain.
    return line.total && column >= 1 ? Highlight::Total : Highlight::None;
}
