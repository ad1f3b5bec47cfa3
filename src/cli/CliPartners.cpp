// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliPartners.h"

#include "app/Session.h"
#include "cli/ArgList.h"
#include "data/Formatting.h"
#include "exchange/ReportDocumentXlsx.h"
#include "partners/Aging.h"
#include "partners/PartnerStatement.h"
#include "partners/Settlements.h"
#include "printing/ReportDocumentPdf.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// A missing option becomes an empty string, which does not parse. So a missing date and a
// malformed date both give std::nullopt, and callers report them with one usage message.
std::optional<QDate> dateOption(ArgList &args, const QString &option) {
    const QDate date = formatting::parseDate(args.take(option).value_or(QString()));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The suffix is lower-cased for comparison: "a/Report.XLSX" gives "xlsx", and a name without a dot
// gives an empty string.
QString suffixOf(const QString &path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// report() sends any name other than aging and open-items to statement, so callers test this
// first.
bool CliPartners::isReport(const QString &name) {
    return name == QStringLiteral("aging") || name == QStringLiteral("open-items") ||
           name == QStringLiteral("partner-statement");
}

int CliPartners::report(const QString &name, ArgList &args) {
    if (name == QStringLiteral("aging"))
        return aging(args);
    if (name == QStringLiteral("open-items"))
        return openItems(args);
    return statement(args);
}

int CliPartners::aging(ArgList &args) {
    const PartnerScope scope =
        PartnerScope::parse(args.take(QStringLiteral("--account")).value_or(QString()));
    const auto date = dateOption(args, QStringLiteral("--date"));
    const auto bandsText = args.take(QStringLiteral("--bands"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    // An account text that parses to no prefixes counts as missing.
    if (scope.prefixes.isEmpty() || !date)
        return m_usage(
            QStringLiteral("report aging 需要 --account 科目 (或 应收、应付) 和 --date 日期"));
    // Without --bands the default bands are used. A given --bands text that does not parse ends
    // the command with a usage message.
    const auto bands = bandsText ? AgingBands::parse(*bandsText) : AgingBands();
    if (!bands)
        return m_usage(QStringLiteral("--bands 应为递增的正整数天数, 如 30,60,90,180,365"));
    const AgingReport report = Aging(m_db, m_session).compute(scope, *date, *bands);
    const int status = m_print(QStringLiteral("账龄分析"), report.titles(), report.tableRows());
    if (status != 0)
        return status;
    // The advances and the net balance beside the table, so its CSV stays one table.
    for (const AgingReport::Advance &advance : report.advances)
        m_err << QStringLiteral("预收预付: ") << AgingReport::advanceCells(advance).join(' ')
              << '\n';
    m_err << QStringLiteral("%1 截至 %2: 未清单据 %3, 预收预付 %4, 余额 %5")
                 .arg(scope.text(), formatting::formatDate(*date),
                      formatting::groupedAmount(report.total.total),
                      formatting::groupedAmount(report.advancesTotal),
                      formatting::groupedAmount(report.net()))
          << '\n';
    return 0;
}

int CliPartners::openItems(ArgList &args) {
    const PartnerScope scope =
        PartnerScope::parse(args.take(QStringLiteral("--account")).value_or(QString()));
    const QString partner = args.take(QStringLiteral("--partner")).value_or(QString());
    const auto date = dateOption(args, QStringLiteral("--date"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    if (scope.prefixes.isEmpty() || partner.isEmpty() || !date)
        return m_usage(QStringLiteral("report open-items 需要 --account, --partner 和 --date"));
    QList<QStringList> rows;
    // For each partner, its open items come first, labelled 单据, then its advances, labelled 预收预付.
    // The label fills the 类别 column.
    for (const PartnerItems &items : OpenItems(m_db, m_session).asOf(scope, *date, partner)) {
        const auto add = [&](const OpenItem &item, const QString &kind) {
            rows << QStringList{item.account,
                                item.ref.text(),
                                formatting::formatDate(item.date),
                                item.summary,
                                kind,
                                formatting::groupedAmount(item.amount),
                                formatting::groupedAmount(item.open),
                                QString::number(item.age)};
        };
        for (const OpenItem &item : items.items)
            add(item, QStringLiteral("单据"));
        for (const OpenItem &advance : items.advances)
            add(advance, QStringLiteral("预收预付"));
    }
    return m_print(QStringLiteral("未清单据"),
                   {QStringLiteral("科目编码"), QStringLiteral("行"), QStringLiteral("日期"),
                    QStringLiteral("摘要"), QStringLiteral("类别"), QStringLiteral("原金额"),
                    QStringLiteral("未清金额"), QStringLiteral("账龄(天)")},
                   rows);
}

// Any suffix other than pdf is written as xlsx. statement() calls this only after checking that
// the suffix is pdf or xlsx.
int CliPartners::writeDocument(const ReportDocument &document, const QString &path) {
    // A PDF is drawn: main() starts the GUI application for it.
    const QString problem = suffixOf(path) == QStringLiteral("pdf")
                                ? writeReportPdf(document, path)
                                : writeReportXlsx(document, path);
    if (!problem.isEmpty()) {
        m_err << problem << '\n';
        return 1;
    }
    m_err << QStringLiteral("%1已保存到 %2").arg(document.title, path) << '\n';
    return 0;
}

int CliPartners::statement(ArgList &args) {
    const PartnerScope scope =
        PartnerScope::parse(args.take(QStringLiteral("--account")).value_or(QString()));
    const QString partner = args.take(QStringLiteral("--partner")).value_or(QString());
    const bool all = args.flag(QStringLiteral("--all"));
    const auto from = dateOption(args, QStringLiteral("--from-date"));
    const auto to = dateOption(args, QStringLiteral("--to-date"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    // The test partner.isEmpty() == !all requires exactly one of --partner and --all. Both missing
    // fails (true == true), and both given fails (false == false). The range must also run
    // forward, so --from-date after --to-date is refused.
    if (scope.prefixes.isEmpty() || partner.isEmpty() == !all || !from || !to || *from > *to)
        return m_usage(QStringLiteral("report partner-statement 需要 --account, --partner P (或 "
                                      "--all) 和 --from-date D --to-date D"));
    const bool form =
        suffixOf(m_output) == QStringLiteral("pdf") || suffixOf(m_output) == QStringLiteral("xlsx");
    if (all && !form)
        return m_usage(QStringLiteral("--all 须与 --output 同用, 文件以 .pdf 或 .xlsx 结尾; "
                                      "每个往来单位一个文件"));
    PartnerStatements statements(m_db, m_session);
    // With --all, the partners are those with a balance on the --to-date. Otherwise the list holds
    // only the named partner.
    const QStringList partners =
        all ? statements.partnersWithBalance(scope, *to) : QStringList{partner};
    for (const QString &code : partners) {
        const PartnerStatement statement = statements.compute(scope, code, *from, *to);
        if (form) {
            const QFileInfo file(m_output);
            // With --all, each partner gets its own file next to the output path, named by base,
            // code and suffix. For example, --output out/stmt.pdf with partner 1001 writes
            // out/stmt-1001.pdf.
            const QString path =
                all ? file.dir().filePath(QStringLiteral("%1-%2.%3")
                                              .arg(file.completeBaseName(), code, file.suffix()))
                    : m_output;
            const int status =
                writeDocument(statement.document(m_session.accountSet.companyName), path);
            // The first failed write stops the loop, so later partners get no file.
            if (status != 0)
                return status;
            continue;
        }
        QList<QStringList> rows = statement.tableRows();
        int status = m_print(QStringLiteral("往来对账单 %1 %2").arg(code, statement.partnerName),
                             PartnerStatement::titles(), rows);
        // The open-items table is printed only when the statement has item rows and the main table
        // printed without error.
        if (status == 0 && !statement.itemRows().isEmpty())
            status = m_print(QStringLiteral("未清单据"), PartnerStatement::itemTitles(),
                             statement.itemRows());
        if (status != 0)
            return status;
    }
    // The partner count goes to m_err, so m_out or the files hold only the statements.
    if (all)
        m_err << QStringLiteral("共 %1 个往来单位").arg(partners.size()) << '\n';
    return 0;
}

int CliPartners::settle(ArgList &args) {
    const auto undo = args.take(QStringLiteral("--undo"));
    const bool list = args.flag(QStringLiteral("--list"));
    const QString account = args.take(QStringLiteral("--account")).value_or(QString());
    const QString partner = args.take(QStringLiteral("--partner")).value_or(QString());
    const auto line = args.take(QStringLiteral("--line"));
    const auto items = args.takeAll(QStringLiteral("--item"), 1);
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    Settlements settlements(m_db, m_session);
    // --list wins over --undo, and --undo wins over a new settlement. Options belonging to the
    // other actions are still taken, so they are not reported as leftover.
    if (list) {
        QList<QStringList> rows;
        const PartnerScope scope =
            account.isEmpty() ? PartnerScope{{QString()}} : PartnerScope::parse(account);
        for (const Settlements::Record &record : settlements.records(scope, partner))
            rows << Settlements::cells(record);
        return m_print(QStringLiteral("往来核销"), Settlements::titles(), rows);
    }
    if (undo) {
        bool ok = false;
        const int number = undo->toInt(&ok);
        if (!ok)
            return m_usage(QStringLiteral("--undo 需要核销号"));
        const Settlements::Result result = settlements.undo(number);
        const bool done = result == Settlements::Result::Undone;
        (done ? m_out : m_err) << Settlements::message(result) << '\n';
        return done ? 0 : 1;
    }
    const auto settling = LineRef::parse(line.value_or(QString()));
    Settlements::Request request{account, partner, settling.value_or(LineRef{}), {}};
    for (const QStringList &item : items) {
        // "3-12" or "3-12:500.00": the item's line and, when given, the amount.
        const QStringList parts = item.value(0).split(QLatin1Char(':'));
        const auto ref = LineRef::parse(parts.value(0));
        const auto amount = parts.size() > 1 ? Money::parse(parts.value(1)) : Money::Parsed{};
        if (!ref || parts.size() > 2 || (parts.size() == 2 && !amount))
            return m_usage(QStringLiteral("--item 应为 月-凭证号[-行序][:金额], 如 2-15:1000"));
        request.allocations.push_back({*ref, amount.value});
    }
    // The placeholder LineRef put into the request above is never sent: a missing or unparseable
    // --line stops the command here.
    if (account.isEmpty() || partner.isEmpty() || !settling || items.empty())
        return m_usage(
            QStringLiteral("settle 需要 --account 科目 --partner 往来单位 --line 月-凭证号 "
                           "--item 月-凭证号[:金额] ..., 或 --undo 核销号, 或 --list"));
    const Settlements::Outcome outcome = settlements.settle(request);
    // Any result other than Saved exits 1 with the outcome's message. On success the new
    // settlement number is printed so it can later be passed to --undo.
    if (outcome.result != Settlements::Result::Saved) {
        m_err << outcome.message() << '\n';
        return 1;
    }
    m_out << QStringLiteral("核销已保存, 核销号 %1").arg(outcome.number) << '\n';
    return 0;
}
