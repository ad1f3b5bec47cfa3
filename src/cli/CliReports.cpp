// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliReports.h"

#include "app/Session.h"
#include "assets/Depreciation.h"
#include "cli/ArgList.h"
#include "cli/CliBank.h"
#include "cli/CliPartners.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "exchange/ReportDocumentXlsx.h"
#include "ledgers/AccountSummary.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/CashFlowDetail.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Journal.h"
#include "ledgers/SummaryTable.h"
#include "ledgers/TrialBalance.h"
#include "overview/OverviewChartFile.h"
#include "overview/YearOverview.h"
#include "partners/Aging.h"
#include "printing/ReportDocumentPdf.h"
#include "statements/StatementChecks.h"
#include "statements/StatementEngine.h"
#include "statements/StatementForm.h"
#include "statements/StatementLayoutStore.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// The cells of columns 1 … of each line, as the window's grid shows them.
template <typename Lines, typename Cell>
QList<QStringList> rowsOf(const Lines &lines, int columns, Cell cell) {
    // Column 0 is skipped, so each row has columns − 1 cells and lines up with titles().mid(1).
    // With 5 titles, cell is asked for columns 1 to 4.
    QList<QStringList> rows;
    rows.reserve(qsizetype(lines.size()));
    for (const auto &line : lines) {
        QStringList row;
        for (int column = 1; column < columns; ++column)
            row << cell(line, column);
        rows << row;
    }
    return rows;
}

} // namespace

int CliReports::run(ArgList &args) {
    // A missing report name becomes an empty string. It matches nothing here and ends in
    // statement, which reports it as an unknown report.
    const QString name = args.takePositional().value_or(QString());
    if (name == QStringLiteral("balance-table"))
        return balanceTable(args);
    if (name == QStringLiteral("trial-balance"))
        return trialBalance(args);
    if (name == QStringLiteral("journal") || name == QStringLiteral("detail-ledger"))
        return voucherReport(name, args);
    if (name == QStringLiteral("summary-table"))
        return summaryTable(args);
    if (name == QStringLiteral("account-summary"))
        return accountSummary(args);
    if (name == QStringLiteral("cash-flow-detail"))
        return cashFlowDetail(args);
    if (name == QStringLiteral("depreciation"))
        return depreciation(args);
    if (name == QStringLiteral("overview"))
        return overview(args);
    if (name == QStringLiteral("operation-log"))
        return operationLog(args);
    if (name == QStringLiteral("checks"))
        return checks(args);
    // The partner and bank reports are handed the same streams and callbacks. CliPartners gets the
    // --output path in its constructor, and CliBank gets it in its report call.
    if (CliPartners::isReport(name))
        return CliPartners(m_db, m_session, m_out, m_err, m_print, m_usage, m_output)
            .report(name, args);
    if (name == QStringLiteral("bank-reconciliation"))
        return CliBank(m_db, m_session, m_out, m_err, m_print, m_usage).report(args, m_output);
    return statement(name, args);
}

std::optional<int> CliReports::periodOption(ArgList &args, const QString &option) {
    // The option is taken from args whether or not it is valid, so it never shows up among the
    // leftovers.
    const auto text = args.take(option);
    bool ok = false;
    const int period = text.value_or(QString()).toInt(&ok);
    // A period is accepted only inside the account set's start period and the session's current
    // period, both ends included. With start 1 and current 6, `--period 7` gives "--period 应在 1 到
    // 6 之间".
    if (ok && period >= m_session.accountSet.startPeriod && period <= m_session.currentPeriod)
        return period;
    // The first wrong or missing period is the one said.
    if (m_periodProblem.isEmpty())
        m_periodProblem = (text ? QStringLiteral("%1 应在 %2 到 %3 之间")
                                : QStringLiteral("缺少 %1 (%2 到 %3 之间的期间)"))
                              .arg(option)
                              .arg(m_session.accountSet.startPeriod)
                              .arg(m_session.currentPeriod);
    return std::nullopt;
}

int CliReports::periodProblem() const {
    // This is meaningful only after periodOption has returned nullopt, because only then has the
    // message been set.
    return m_usage(m_periodProblem);
}

int CliReports::rangeProblem(const std::optional<int> &from, const std::optional<int> &to) const {
    // If either end is missing or out of range, the stored period message explains it. Otherwise
    // both are valid and the only remaining fault is order, as in --from 5 --to 3.
    if (!from || !to)
        return periodProblem();
    return m_usage(
        QStringLiteral("--from %1 晚于 --to %2: 起始期间不能晚于截止期间").arg(*from).arg(*to));
}

int CliReports::statement(const QString &name, ArgList &args) {
    // --period and --form are taken before the leftover check so that neither counts as an unknown
    // word.
    const auto period = periodOption(args, QStringLiteral("--period"));
    const bool form = args.flag(QStringLiteral("--form"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    const std::pair<const char *, StatementKind> statements[] = {
        {"balance-sheet", StatementKind::BalanceSheet},
        {"income-statement", StatementKind::IncomeStatement},
        {"cash-flow-statement", StatementKind::CashFlowStatement}};
    for (const auto &[command, kind] : statements) {
        if (name != QString::fromUtf8(command))
            continue;
        // The period is checked only once the name has matched a statement, so an unknown name is
        // reported as such even without --period.
        if (!period)
            return periodProblem();
        // --form needs an --output ending in .pdf or .xlsx; an empty output path also fails this
        // check.
        if (form && !isFormFile(m_output))
            return m_usage(QStringLiteral("--form 须与 --output 同用, 文件以 .pdf 或 .xlsx 结尾 "
                                          "(报表格式的 PDF 或工作簿)"));
        const StatementFormat &format = StatementFormat::of(kind);
        const auto result = StatementEngine(m_db, m_session)
                                .compute(kind, *period, StatementLayoutStore(m_db).load(kind));
        // Either the paper form or the table is produced, never both. A non-zero status from
        // either stops before any notes are written.
        const int status = form ? writeForm(StatementForm::of(kind, result, *period, m_session))
                                : m_print(format.table, format.headers, result.rows);
        if (status != 0)
            return status;
        for (const QString &note : result.notes)
            m_err << note << '\n';
        if (kind == StatementKind::BalanceSheet) {
            // A status line, not a row: it stays out of the table and its CSV.
            m_err << result.message << '\n';
            // Only the balance sheet has a verdict: status 3 when its message is not "试算平衡", and 0
            // otherwise.
            return result.message == QStringLiteral("试算平衡") ? 0 : 3;
        }
        return 0;
    }
    return m_usage(QStringLiteral("未知报表: %1").arg(name));
}

int CliReports::checks(ArgList &args) {
    const auto period = periodOption(args, QStringLiteral("--period"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!period)
        return periodProblem();
    // Failure notes are written only after the table printed successfully. Exit status 3 means at
    // least one check does not agree.
    const std::vector<StatementChecks::Check> checks =
        StatementChecks(m_db, m_session).run(*period);
    QList<QStringList> rows;
    for (const StatementChecks::Check &check : checks)
        rows << StatementChecks::cells(check);
    const int status = m_print(QStringLiteral("报表勾稽"), StatementChecks::titles(), rows);
    if (status != 0)
        return status;
    // Why a check fails goes beside the table, so its CSV stays the four columns.
    for (const QString &note : StatementChecks::failureNotes(checks))
        m_err << note << '\n';
    return StatementChecks::allAgree(checks) ? 0 : 3;
}

bool CliReports::isFormFile(const QString &path) {
    // QFileInfo::suffix is the text after the last dot, and it is compared in lower case. So
    // "a.PDF" and "x.tar.xlsx" are accepted, and "xlsx" with no dot is not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("pdf") || suffix == QStringLiteral("xlsx");
}

int CliReports::writeForm(const ReportDocument &document) {
    // A PDF is drawn: main() starts the GUI application for `--form --output *.pdf`.
    const QString problem = isPdfFile(m_output) ? writeReportPdf(document, m_output)
                                                : writeReportXlsx(document, m_output);
    if (!problem.isEmpty()) {
        m_err << problem << '\n';
        return 1;
    }
    // The confirmation goes to standard error, like the notes, leaving standard output to the
    // table.
    m_err << QStringLiteral("%1已保存到 %2").arg(document.title, m_output) << '\n';
    return 0;
}

int CliReports::balanceTable(ArgList &args) {
    const auto from = periodOption(args, QStringLiteral("--from"));
    const auto to = periodOption(args, QStringLiteral("--to"));
    const bool allLevels = args.flag(QStringLiteral("--all-levels"));
    // Without --code the code is empty and is passed to fill as is.
    const QString code = args.take(QStringLiteral("--code")).value_or(QString());
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    // A missing or wrong period, or --from later than --to, is explained by rangeProblem.
    if (!from || !to || *from > *to)
        return rangeProblem(from, to);
    const int columns = int(BalanceTable::titles().size());
    return m_print(QStringLiteral("科目余额表"), BalanceTable::titles().mid(1),
                   rowsOf(BalanceTable(m_db, m_session).fill(code, allLevels, *from, *to), columns,
                          &BalanceTable::cellText));
}

int CliReports::trialBalance(ArgList &args) {
    const auto from = periodOption(args, QStringLiteral("--from"));
    const auto to = periodOption(args, QStringLiteral("--to"));
    const bool allLevels = args.flag(QStringLiteral("--all-levels"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!from || !to || *from > *to)
        return rangeProblem(from, to);
    const TrialBalance::Result result =
        TrialBalance(m_db, m_session).fill({}, allLevels, *from, *to);
    const int columns = int(TrialBalance::titles().size());
    const int status = m_print(QStringLiteral("试算平衡表"), TrialBalance::titles().mid(1),
                               rowsOf(result.lines, columns, &TrialBalance::cellText));
    if (status != 0)
        return status;
    // For a .pdf output the paper form is written after m_print has run, and only when printing
    // returned 0.
    if (isPdfFile(m_output)) {
        const int written = writeForm(TrialBalance::document(
            result, m_session.accountSet.companyName, m_session.accountSet.startYear, *from, *to));
        if (written != 0)
            return written;
    }
    // As for the balance sheet: the verdict stays out of the table and its CSV.
    m_err << result.verdict << '\n';
    // The verdict goes to standard error. The exit status is 3 when the result is not balanced.
    return result.balanced() ? 0 : 3;
}

std::optional<QueryConditions> CliReports::conditions(ArgList &args,
                                                      std::vector<QueryConditions::Field> fields) {
    QueryConditions result(std::move(fields));
    // Each --where takes three words: field, comparison and value. The first one that result.add
    // refuses stops the loop.
    for (const QStringList &where : args.takeAll(QStringLiteral("--where"), 3)) {
        const QString refusal = result.add({where[0], where[1], where[2]});
        if (!refusal.isEmpty()) {
            // The usage status is dropped here. Callers see nullopt and return 2 themselves.
            m_usage(QStringLiteral("--where %1: %2").arg(where.join(QLatin1Char(' ')), refusal));
            return std::nullopt;
        }
    }
    return result;
}

int CliReports::voucherReport(const QString &name, ArgList &args) {
    const bool journal = name == QStringLiteral("journal");
    // --for-import is read only for the journal.
    const bool forImport = journal && args.flag(QStringLiteral("--for-import"));
    // The journal has no period range: both ends are fixed at 0 so the range check passes. The
    // detail ledger needs valid --from and --to.
    const auto from =
        journal ? std::optional<int>(0) : periodOption(args, QStringLiteral("--from"));
    const auto to = journal ? std::optional<int>(0) : periodOption(args, QStringLiteral("--to"));
    const auto filter = conditions(args, journal ? QueryConditions::voucherFields()
                                                 : QueryConditions::codeFields());
    if (!filter)
        return 2;
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!from || !to || *from > *to)
        return rangeProblem(from, to);
    // Both reports refuse to run without at least one --where condition.
    if (filter->isEmpty())
        return m_usage(QStringLiteral("请用 --where 字段 比较符 值 给出查询条件"));
    const QueryConditions::Sql sql = filter->sql();
    if (!journal) {
        const QStringList titles = DetailLedger::titles();
        return m_print(QStringLiteral("明细账"), titles.mid(1),
                       rowsOf(DetailLedger(m_db, m_session).fill(sql, *from, *to),
                              int(titles.size()), &DetailLedger::cellText));
    }
    if (forImport) {
        const Sheet sheet = Journal(m_db).importSheet(sql);
        // The import sheet's first row is used as the headers and the rest as rows. value(0) gives
        // an empty header list when the sheet has no rows.
        return m_print(sheet.title, sheet.rows.value(0), sheet.rows.mid(1));
    }
    const QStringList titles = Journal::titles().mid(1);
    QList<QStringList> rows;
    // Lines are read 5000 at a time while the cursor exists and is not at its end. number keeps
    // counting across batches, so the first line of the second batch is numbered 5001.
    const auto cursor = Journal(m_db).open(sql);
    int number = 0;
    while (cursor && !cursor->atEnd()) {
        for (const Journal::Line &line : cursor->next(5000)) {
            QStringList row;
            ++number;
            // titles already lacks column 0, so columns 1 to titles.size() are the same columns
            // rowsOf would ask for.
            for (int column = 1; column <= titles.size(); ++column)
                row << Journal::cellText(line, number, column, cursor->names());
            rows << row;
        }
    }
    return m_print(QStringLiteral("流水账"), titles, rows);
}

int CliReports::summaryTable(ArgList &args) {
    const auto from = periodOption(args, QStringLiteral("--from"));
    const auto to = periodOption(args, QStringLiteral("--to"));
    const auto filter = conditions(args, QueryConditions::codeFields());
    if (!filter)
        return 2;
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!from || !to || *from > *to)
        return rangeProblem(from, to);
    if (filter->isEmpty())
        return m_usage(
            QStringLiteral("没有查询条件，请用 --where 字段 比较符 值 添加至少一个条件"));
    const QStringList titles = SummaryTable::titles();
    return m_print(QStringLiteral("汇总表"), titles.mid(1),
                   rowsOf(SummaryTable(m_db, m_session).fill(*filter, *from, *to).lines,
                          int(titles.size()), &SummaryTable::cellText));
}

int CliReports::accountSummary(ArgList &args) {
    const auto fromText = args.take(QStringLiteral("--from-date"));
    const auto toText = args.take(QStringLiteral("--to-date"));
    const auto numbers = args.takeAll(QStringLiteral("--numbers"), 2);
    const bool allLevels = args.flag(QStringLiteral("--all-levels"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    // A missing date is parsed from an empty string. Both dates must come out valid, with the
    // start not after the end.
    const QDate from = formatting::parseDate(fromText.value_or(QString()));
    const QDate to = formatting::parseDate(toText.value_or(QString()));
    if (!from.isValid() || !to.isValid() || from > to)
        return m_usage(QStringLiteral("--from-date 和 --to-date 应为日期 (例如 2012-3-1), "
                                      "且起始日期不晚于截止日期"));
    std::optional<AccountSummary::NumberRange> range;
    // Only one --numbers is allowed, with two whole numbers A and B where 1 ≤ A ≤ B. `--numbers 3
    // 1` is refused because B is less than A.
    if (!numbers.empty()) {
        bool firstOk = false;
        bool lastOk = false;
        const int first = numbers.back().at(0).toInt(&firstOk);
        const int last = numbers.back().at(1).toInt(&lastOk);
        if (numbers.size() > 1 || !firstOk || !lastOk || first < 1 || last < first)
            return m_usage(QStringLiteral("--numbers 需要两个凭证号 A B, 1 ≤ A ≤ B"));
        range = AccountSummary::NumberRange{first, last};
    }
    const QStringList titles = AccountSummary::titles();
    return m_print(QStringLiteral("科目汇总表"), titles.mid(1),
                   rowsOf(AccountSummary(m_db, m_session).fill(from, to, allLevels, range),
                          int(titles.size()), &AccountSummary::cellText));
}

int CliReports::operationLog(ArgList &args) {
    const auto fromText = args.take(QStringLiteral("--from-date"));
    const auto toText = args.take(QStringLiteral("--to-date"));
    OperationLogFilter filter;
    filter.operatorName = args.take(QStringLiteral("--operator")).value_or(QString());
    filter.action = args.take(QStringLiteral("--action")).value_or(QString());
    const auto voucher = args.take(QStringLiteral("--voucher"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    filter.from = formatting::parseDate(fromText.value_or(QString()));
    filter.to = formatting::parseDate(toText.value_or(QString()));
    // Dates here are optional. Only a date that was given but does not parse is refused.
    if ((fromText && !filter.from.isValid()) || (toText && !filter.to.isValid()))
        return m_usage(QStringLiteral("--from-date 和 --to-date 应为日期 (例如 2012-3-1)"));
    bool ok = true;
    // Without --voucher the voucher is 0. Text that is not a number, or a negative number, is
    // refused.
    filter.voucher = voucher ? voucher->toInt(&ok) : 0;
    if (!ok || filter.voucher < 0)
        return m_usage(QStringLiteral("--voucher 需要一个凭证号"));
    QList<QStringList> rows;
    for (const OperationLogEntry &entry : OperationLog::entries(m_db, filter))
        rows << OperationLog::cells(entry);
    const int status = m_print(QStringLiteral("操作日志"), OperationLog::titles(), rows);
    // Beside the rows, not among them: the head of the whole log, whatever the filter.
    const OperationLogHead head = OperationLog::head(m_db);
    m_err << QStringLiteral("%1 (%2)").arg(head.text(), head.machineText()) << '\n';
    return status;
}

int CliReports::cashFlowDetail(ArgList &args) {
    const auto period = periodOption(args, QStringLiteral("--period"));
    const auto item = args.take(QStringLiteral("--item"));
    const bool unassigned = args.flag(QStringLiteral("--unassigned"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!period)
        return periodProblem();
    // --item and --unassigned cannot be combined. With neither, search runs with an empty item
    // text.
    if (unassigned && item)
        return m_usage(QStringLiteral("--item 和 --unassigned 不能同时使用"));
    CashFlowDetail detail(m_db, m_session);
    const QStringList titles = CashFlowDetail::titles();
    return m_print(QStringLiteral("流量明细表"), titles.mid(1),
                   rowsOf(unassigned ? detail.unassigned(*period)
                                     : detail.search(item.value_or(QString()), *period),
                          int(titles.size()), &CashFlowDetail::cellText));
}

int CliReports::depreciation(ArgList &args) {
    const auto period = periodOption(args, QStringLiteral("--period"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!period)
        return periodProblem();
    const Depreciation depreciation(m_db, m_session);
    std::vector<Depreciation::Line> lines = depreciation.load(*period);
    // What the operator gets from "计算" while the current month is not saved yet; saved and
    // past months show what is stored.
    if (*period == m_session.currentPeriod &&
        !m_db.exists(QStringLiteral("select 1 from 折旧 where 折旧期间=? limit 1"), {*period}))
        depreciation.compute(lines, *period);
    const int columns = int(Depreciation::titles().size());
    QList<QStringList> rows;
    // The line index is passed to cellText with each line, and the row of totals is appended after
    // all lines.
    for (int index = 0; index < int(lines.size()); ++index) {
        QStringList row;
        for (int column = 1; column < columns; ++column)
            row << Depreciation::cellText(lines[size_t(index)], index, column);
        rows << row;
    }
    const Depreciation::Totals totals = Depreciation::totals(lines);
    QStringList totalsRow;
    for (int column = 1; column < columns; ++column)
        totalsRow << Depreciation::totalsCellText(totals, column);
    rows << totalsRow;
    return m_print(QStringLiteral("折旧表"), Depreciation::titles().mid(1), rows);
}

bool CliReports::isPdfFile(const QString &path) {
    // This is the same case-insensitive suffix test as isFormFile, limited to .pdf.
    return QFileInfo(path).suffix().toLower() == QStringLiteral("pdf");
}

bool CliReports::isChartFile(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("png") || suffix == QStringLiteral("pdf");
}

int CliReports::overview(ArgList &args) {
    const auto period = periodOption(args, QStringLiteral("--period"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (!period)
        return periodProblem();
    // The --output suffix is checked before anything is computed. Without --output, only the
    // tables are printed and no chart is written.
    if (!m_output.isEmpty() && !isChartFile(m_output))
        return m_usage(QStringLiteral("report overview 的 --output 须以 .png 或 .pdf 结尾 (图表)"));
    const YearOverview::Result result = YearOverview(m_db, m_session).compute(*period);
    const auto amount = [](Money value) { return formatting::groupedAmount(value); };
    // Each row has six cells in the order of the headers below, with profit taken from
    // month.profit(). The "本年累计" row uses result.total.
    auto monthRow = [&](const QString &caption, const YearOverview::Month &month) {
        return QStringList{caption,
                           amount(month.income),
                           amount(month.costs),
                           amount(month.expenses),
                           amount(month.profit()),
                           amount(month.cash)};
    };
    QList<QStringList> months;
    for (const YearOverview::Month &month : result.months)
        months << monthRow(YearOverview::monthName(month.period), month);
    months << monthRow(QStringLiteral("本年累计"), result.total);
    int status =
        m_print(QStringLiteral("经营概况"),
                {QStringLiteral("月份"), QStringLiteral("收入"), QStringLiteral("成本"),
                 QStringLiteral("费用"), QStringLiteral("利润"), QStringLiteral("货币资金")},
                months);
    if (status != 0)
        return status;
    QList<QStringList> expenses;
    for (const YearOverview::Expense &expense : result.largestExpenses)
        expenses << QStringList{expense.code, expense.name, amount(expense.amount), expense.share};
    // An empty line on standard output separates the monthly table from the expense table.
    m_out << '\n';
    status = m_print(QStringLiteral("本年费用构成"),
                     {QStringLiteral("科目编码"), QStringLiteral("科目名称"),
                      QStringLiteral("金额"), QStringLiteral("占比")},
                     expenses);
    if (status != 0)
        return status;
    // The overdue receivables line goes to standard error, beside the tables.
    m_err << QStringLiteral("逾期最多的应收账款 (账龄超过 30 天): ")
          << Aging(m_db, m_session).overdueReceivablesText() << '\n';
    // Here status is 0, since every non-zero print status has already returned.
    if (m_output.isEmpty())
        return status;
    // Charts are widgets: main() starts the widgets' application for a chart file.
    const QString problem = writeOverviewCharts(result, m_session.accountSet.companyName, m_output);
    if (!problem.isEmpty()) {
        m_err << problem << '\n';
        return 1;
    }
    m_err << QStringLiteral("图表已保存到 %1").arg(m_output) << '\n';
    return 0;
}
