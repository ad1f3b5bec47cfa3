// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementForm.h"

#include "app/Session.h"

#include <QDate>

namespace {

struct FormColumns {
    const char *source; // the layout column it takes
    const char *header; // its title on the form
    int width;
};

// Picks the columns of the paper form in the form's own order, which differs from the layout's: on
// the balance sheet 期末数1 (layout index 3) comes before 年初数1 (index 2). The income and cash-flow
// forms leave out the layout's 上年 column.
QList<FormColumns> formColumns(StatementKind kind) {
    switch (kind) {
    case StatementKind::BalanceSheet:
        return {{"资产", "资产", 30},
                {"行次1", "行次", 5},
                {"期末数1", "期末余额", 15},
                {"年初数1", "年初余额", 15},
                {"负债及所有者权益", "负债和所有者权益", 30},
                {"行次2", "行次", 5},
                {"期末数2", "期末余额", 15},
                {"年初数2", "年初余额", 15}};
    case StatementKind::IncomeStatement:
        return {{"项目", "项目", 50},
                {"行次", "行次", 6},
                {"本年累计数", "本年累计金额", 18},
                {"本期数", "本月金额", 18}};
    case StatementKind::CashFlowStatement:
        break;
    }
    // The cash-flow columns are also what any kind not matched by the switch gets, so this return
    // needs no case of its own.
    return {{"报表项目", "项目", 50},
            {"行次", "行次", 6},
            {"本年金额", "本年累计金额", 18},
            {"本期金额", "本月金额", 18}};
}

} // namespace

QString StatementForm::formNumber(StatementKind kind) {
    switch (kind) {
    case StatementKind::BalanceSheet:
        return QStringLiteral("会小企01表");
    case StatementKind::IncomeStatement:
        return QStringLiteral("会小企02表");
    case StatementKind::CashFlowStatement:
        break;
    }
    // Any kind not matched above falls through to the cash-flow form number.
    return QStringLiteral("会小企03表");
}

QString StatementForm::dateText(StatementKind kind, int year, int period) {
    if (kind != StatementKind::BalanceSheet)
        return QStringLiteral("%1 年 %2 月").arg(year).arg(period);
    // The clamp only keeps QDate valid for a period outside 1 to 12; the text still prints the
    // period as given. For example, year 2026 and period 2 give daysInMonth 28, so the text is
    // "2026 年 2 月 28 日".
    const QDate first(year, std::clamp(period, 1, 12), 1);
    return QStringLiteral("%1 年 %2 月 %3 日").arg(year).arg(period).arg(first.daysInMonth());
}

ReportDocument StatementForm::of(StatementKind kind, const StatementEngine::Result &result,
                                 int period, const Session &session) {
    const StatementFormat &format = StatementFormat::of(kind);
    ReportDocument document;
    document.logHead = result.logHead;
    document.title = format.table;
    document.formNumber = formNumber(kind);
    document.company = session.accountSet.companyName;
    // The year passed in is the account set's start year, so every period is read as a month of
    // that year.
    document.dateText = dateText(kind, session.accountSet.startYear, period);
    QList<ReportHeaderCell> header;
    QList<int> sources;
    const QList<FormColumns> columns = formColumns(kind);
    for (int c = 0; c < columns.size(); ++c) {
        const QString source = QString::fromUtf8(columns[c].source);
        const QString title = QString::fromUtf8(columns[c].header);
        header.append({title});
        // The index into each computed row for this form column. A source name not among the
        // format's columns gives -1, and that column then prints empty because QStringList::value
        // returns an empty string for an out-of-range index.
        sources << int(format.columns.indexOf(source));
        document.columnWidths << columns[c].width;
        // 行次 columns are centred. Any other column counts as an amount if its layout column holds
        // formulas or its title ends in 金额 or 余额, which covers each balance-sheet amount column
        // (formula columns 2, 3, 6, 7) and the typed income and cash-flow columns as well.
        if (source.startsWith(QStringLiteral("行次")))
            document.centredColumns << c;
        else if (format.formulaColumns.contains(sources.last()) ||
                 title.endsWith(QStringLiteral("金额")) || title.endsWith(QStringLiteral("余额")))
            document.amountColumns << c;
    }
    document.headerRows = {header};
    // Each computed line is rearranged: form cell c takes line[sources[c]], so a short line or a
    // missing source leaves that cell empty rather than failing.
    for (const QStringList &line : result.rows) {
        QStringList cells;
        for (int source : sources)
            cells << line.value(source);
        document.rows << cells;
    }
    return document;
}
