// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliPeriodEnd.h"

#include "app/Session.h"
#include "cli/ArgList.h"
#include "data/Formatting.h"
#include "data/Transaction.h"
#include "exchange/CsvReader.h"
#include "exchange/GridImport.h"
#include "masterdata/MasterDataDefinition.h"
#include "masterdata/OpeningBalanceStore.h"
#include "periodend/CarryForward.h"
#include "periodend/YearEndChecks.h"
#include "periodend/YearEndTotals.h"

#include <QTextStream>

// The day comes from --day and is 31 when the option is absent. Text that is not a number, a day
// below 1, or any leftover word goes to m_usage.
int CliPeriodEnd::carryForward(ArgList &args) {
    bool ok = true;
    const int day = args.take(QStringLiteral("--day")).value_or(QStringLiteral("31")).toInt(&ok);
    // When there are leftover words, they are reported instead of the day complaint, so `--day x
    // extra` reports "extra".
    if (!ok || day < 1 || !args.leftover().isEmpty())
        return m_usage(args.leftover().isEmpty() ? QStringLiteral("--day 应为月中的日")
                                                 : args.leftover());
    const CarryForward::Outcome outcome = CarryForward(m_db, m_session).generate(day);
    // Only these two outcomes count as failures: their message goes to standard error with status
    // 1.
    if (outcome.result == CarryForward::Result::Unbalanced ||
        outcome.result == CarryForward::Result::PeriodChanged) {
        m_err << CarryForward::message(outcome.result) << '\n';
        return 1;
    }
    // Any other outcome that is not Generated is a notice rather than an error. Its message goes
    // to standard output and the status is 0, and no table is printed.
    if (outcome.result != CarryForward::Result::Generated) {
        m_out << CarryForward::message(outcome.result) << '\n';
        return 0;
    }
    // The voucher's lines are the output (a CSV with --format csv); the status goes beside them.
    m_err << CarryForward::message(outcome.result)
          << QStringLiteral(": %1 第 %2 号")
                 .arg(formatting::formatDate(outcome.date))
                 .arg(outcome.number)
          << '\n';
    QList<QStringList> rows;
    // Each generated line becomes four cells, matching the four headers passed to m_print below.
    // The debit and credit go through formatting::nonZeroGroupedAmount.
    for (const CarryForward::GeneratedLine &line : outcome.lines)
        rows << QStringList{line.summary, line.account,
                            formatting::nonZeroGroupedAmount(line.debit),
                            formatting::nonZeroGroupedAmount(line.credit)};
    return m_print(QStringLiteral("结转凭证"),
                   {QStringLiteral("摘要"), QStringLiteral("科目编码"), QStringLiteral("借方"),
                    QStringLiteral("贷方")},
                   rows);
}

int CliPeriodEnd::yearEndExport(ArgList &args) {
    // The command takes no options or positional words, so any leftover is a usage problem.
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    const YearEndTotals totals(m_db, m_session.accountSet.startYear);
    QList<QStringList> rows;
    for (const YearEndTotals::Row &row : totals.rows())
        rows << YearEndTotals::cells(row);
    // The coverage note goes to standard error, so the printed sheet holds only the YearEndTotals
    // rows.
    m_err << QStringLiteral("年末余额, 包括: ") << totals.coverage() << '\n';
    // The export goes ahead as always; what would stop the next year is said first.
    const QStringList problems = YearEndChecks(m_db, m_session).problems();
    // The problems are only reported, one per line. They never change the exit status, which is
    // whatever m_print returns.
    if (!problems.isEmpty())
        m_err << QStringLiteral("注意, 这些年末数据还不能作为下年的期初余额:") << '\n'
              << problems.join(QLatin1Char('\n')) << '\n';
    return m_print(QStringLiteral("年末数据导出"), YearEndTotals::columnTitles(), rows);
}

int CliPeriodEnd::importOpening(ArgList &args) {
    const auto path = args.takePositional();
    // With no file name the complaint is "缺少文件名". With a file name plus extra words, the extra
    // words are reported.
    if (!path || !args.leftover().isEmpty())
        return m_usage(path ? args.leftover() : QStringLiteral("缺少文件名"));
    const MasterDataDefinition definition = MasterDataDefinition::openingBalances();
    // The column count of the opening-balance definition limits how many leading columns the
    // reader takes from the sheet.
    const int lastColumn = int(definition.columns.size());
    const SheetReadResult read =
        CsvReader::readAny(*path, SheetRequest::firstColumns(lastColumn, true));
    if (!read.sheet) {
        m_err << read.error << '\n';
        return 1;
    }
    // A sheet with control characters is refused whole, before any store or transaction is opened.
    const QString badText = GridImport::controlCharacterProblem(*read.sheet);
    if (!badText.isEmpty()) {
        m_err << badText << QStringLiteral("，没有导入任何数据") << '\n';
        return 1;
    }
    auto imported = GridImport::fromSheet(*read.sheet, lastColumn, GridImport::Mode::Marker);
    // fromSheet gives nothing when the sheet's first row is empty; that case is reported as such.
    if (!imported) {
        m_err << QStringLiteral("工作表的第一行是空的，没有导入任何数据") << '\n';
        return 1;
    }
    QStringList titles;
    for (const auto &column : definition.columns)
        titles << column.header;
    // The year-end export's layout is mapped by its titles; other sheets by column order.
    const bool byTitles = GridImport::mapByHeader(*imported, titles);
    QList<MasterDataRow> rows;
    // Every saved row gets the marker "*", and the first imported cell of each row is left out of
    // the row passed to MasterDataRow.
    for (const QStringList &cells : imported->rows)
        rows.append(MasterDataRow(QStringLiteral("*"), cells.mid(1)));

    OpeningBalanceStore store(m_db, m_session.user);
    // The transaction is opened before save so every row goes in under it. It is committed only
    // once the report says Saved, so an early return leaves nothing stored.
    Transaction transaction(m_db);
    const GridStore::SaveReport report = store.save(rows);
    if (report.result != GridStore::SaveResult::Saved) {
        // The sheet's row: its title row is row 1.
        const int sheetRow = report.failedRow + 2;
        QString why = report.reason; // BadNumber: "的借方合计“…”: …"
        // Incomplete and Duplicate replace the reason with fixed text, and BadCode puts ": "
        // before the reason. Any other refusal keeps the reason as the store wrote it.
        if (report.result == GridStore::SaveResult::Incomplete)
            why = QStringLiteral(": 未添全");
        else if (report.result == GridStore::SaveResult::Duplicate)
            why = QStringLiteral(": ") + definition.duplicateMessage;
        else if (report.result == GridStore::SaveResult::BadCode)
            why = QStringLiteral(": ") + report.reason;
        // For example, failedRow 3 with Incomplete gives "第5行: 未添全", followed by the line saying
        // nothing was saved.
        m_err << QStringLiteral("第%1行%2").arg(sheetRow).arg(why) << '\n'
              << QStringLiteral("导入失败, 没有保存任何期初余额") << '\n';
        return 1; // the transaction puts back the rows before the refused one
    }
    transaction.commit();
    // The count is the number of rows the store inserted. The suffix appears only when mapByHeader
    // matched the titles.
    m_out << QStringLiteral("导入期初余额 %1 行%2")
                 .arg(report.inserted)
                 .arg(byTitles ? QStringLiteral(" (按列标题)") : QString())
          << '\n';
    return 0;
}
