// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliBank.h"

#include "app/Session.h"
#include "bank/BankReconciliation.h"
#include "bank/BankStatement.h"
#include "bank/BankStore.h"
#include "cli/ArgList.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "exchange/CsvReader.h"
#include "exchange/ReportDocumentXlsx.h"
#include "printing/ReportDocumentPdf.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Formats the 收入/支出 (and 借方/贷方) columns through the non-zero grouped form. This matters because
// each line fills one of the two columns and passes a zero Money for the other.
QString amountText(Money value) {
    return formatting::nonZeroGroupedAmount(value);
}

// Match number 0 means the line is not reconciled, and it shows as an empty cell. Any other number
// is printed as is, so 7 becomes "7". list() uses the same test (match != 0) for --unmatched.
QString matchText(int match) {
    return match == 0 ? QString() : QString::number(match);
}

} // namespace

// The caller must test this before calling run(), because run() treats any command other than the
// first two as bank-match.
bool CliBank::handles(const QString &command) {
    return command == QStringLiteral("bank-import") || command == QStringLiteral("bank-opening") ||
           command == QStringLiteral("bank-match");
}

int CliBank::run(const QString &command, ArgList &args) {
    if (command == QStringLiteral("bank-import"))
        return importStatement(args);
    if (command == QStringLiteral("bank-opening"))
        return opening(args);
    return match(args);
}

// Returns the trimmed --account code only when it names bank settings in the store. Callers must
// test status, not the text: 0 means the code is usable. A missing option gives the status m_usage
// returns. An unknown or non-bank account gives 1, with the message on m_err. Both failures return
// an empty string.
QString CliBank::account(ArgList &args, int &status) {
    const QString code = args.take(QStringLiteral("--account")).value_or(QString()).trimmed();
    status = 0;
    if (code.isEmpty()) {
        status = m_usage(QStringLiteral("需要 --account 银行存款科目编码 (1002 开头)"));
        return {};
    }
    if (!bank::BankStore(m_db, m_session).settings(code)) {
        status = 1;
        m_err << QStringLiteral("科目 %1 不是银行存款科目 (1002 开头) 或不存在").arg(code) << '\n';
        return {};
    }
    return code;
}

// Every option is taken before leftover() is tested, so an unknown word is reported ahead of the
// missing-argument message. The account is checked here rather than through account(), so that a
// missing file name and a missing account share one usage message.
int CliBank::importStatement(ArgList &args) {
    const auto path = args.takePositional();
    const auto columns = args.take(QStringLiteral("--columns"));
    const bool dryRun = args.flag(QStringLiteral("--dry-run"));
    const QString code = args.take(QStringLiteral("--account")).value_or(QString()).trimmed();
    if (!path || code.isEmpty() || !args.leftover().isEmpty())
        return m_usage(!args.leftover().isEmpty() ? args.leftover()
                                                  : QStringLiteral("bank-import 需要文件名和 "
                                                                   "--account 科目编码"));
    bank::BankStore store(m_db, m_session);
    const auto settings = store.settings(code);
    // A missing settings entry ends the command with status 1 before the file is read.
    if (!settings) {
        m_err << QStringLiteral("科目 %1 不是银行存款科目 (1002 开头) 或不存在").arg(code) << '\n';
        return 1;
    }
    const SheetReadResult read = CsvReader::readAny(*path);
    if (!read.sheet) {
        m_err << read.error << '\n';
        return 1;
    }
    const Sheet &sheet = *read.sheet;
    // A headerRow below zero means no title row was recognised, and the proposal's own problem
    // text is printed.
    bank::ColumnMapping mapping = bank::StatementReader::propose(sheet);
    if (mapping.headerRow < 0) {
        m_err << mapping.problem() << '\n';
        return 1;
    }
    const QStringList titles = bank::StatementReader::titles(sheet, mapping);
    // The mapping kept for the account, where the titles are still there, then the operator's.
    if (!settings->mapping.isEmpty()) {
        bank::ColumnMapping remembered = mapping;
        remembered.columns.fill(-1);
        if (bank::StatementReader::apply(settings->mapping, titles, remembered).isEmpty() &&
            remembered.problem().isEmpty())
            mapping = remembered;
    }
    if (columns) {
        const QString problem = bank::StatementReader::apply(*columns, titles, mapping);
        if (!problem.isEmpty())
            return m_usage(QStringLiteral("--columns: ") + problem);
    }
    const QString mappingText = bank::StatementReader::mappingText(mapping, titles);
    // The header row is stored 0-based and shown 1-based, so a headerRow of 2 prints as 第 3 行.
    m_out << QStringLiteral("标题行: 第 %1 行; 列: %2").arg(mapping.headerRow + 1).arg(mappingText)
          << '\n';
    const bank::ParsedStatement parsed = bank::StatementReader::read(sheet, mapping);
    // A single bad row stops the whole import before the store is touched, so nothing is saved.
    if (!parsed.errors.isEmpty()) {
        for (const QString &error : parsed.errors)
            m_err << error << '\n';
        m_err << QStringLiteral("导入失败, 没有保存任何行 (可用 --columns 指定列)") << '\n';
        return 1;
    }
    // Preview only: the parsed lines are printed and the store is never written. The exit status
    // is the printer's. Balance breaks found here are only warnings on m_err and do not change the
    // status.
    if (dryRun) {
        QList<QStringList> rows;
        for (const bank::StatementLine &line : parsed.lines)
            rows << QStringList{QString::number(line.sheetRow),
                                formatting::formatDate(line.date),
                                line.summary,
                                line.reference,
                                amountText(line.in),
                                amountText(line.out),
                                formatting::optionalGroupedAmount(line.balance)};
        const int status =
            m_print(QStringLiteral("银行对账单 (预览)"),
                    {QStringLiteral("行"), QStringLiteral("日期"), QStringLiteral("摘要"),
                     QStringLiteral("结算号"), QStringLiteral("收入"), QStringLiteral("支出"),
                     QStringLiteral("余额")},
                    rows);
        // No starting balance is given (std::nullopt), so only breaks between consecutive parsed
        // lines can be reported.
        for (const QString &found : bank::balanceBreaks(parsed.lines, std::nullopt))
            m_err << QStringLiteral("余额不连续: ") << found << '\n';
        return status;
    }
    // The mapping text goes to the store along with the lines. On failure no row is saved. On
    // success, lines already present are counted as skipped rather than added twice.
    const bank::ImportOutcome outcome = store.importStatement(code, parsed.lines, mappingText);
    if (!outcome.ok()) {
        for (const QString &error : outcome.errors)
            m_err << error << '\n';
        m_err << QStringLiteral("导入失败, 没有保存任何行") << '\n';
        return 1;
    }
    // Breaks reported by the store are warnings only; the import is already saved and the exit
    // status stays 0.
    for (const QString &found : outcome.breaks)
        m_err << QStringLiteral("余额不连续: ") << found << '\n';
    m_out << QStringLiteral("导入对账单 %1 行, 已有而未重复导入 %2 行")
                 .arg(outcome.added)
                 .arg(outcome.skipped)
          << '\n';
    return 0;
}

// account() has already checked that the settings exist, so dereferencing settings below relies on
// that check. The balance defaults to the stored opening balance, and --balance replaces it.
int CliBank::opening(ArgList &args) {
    int status = 0;
    const QString code = account(args, status);
    if (status != 0)
        return status;
    const auto balanceText = args.take(QStringLiteral("--balance"));
    const auto file = args.take(QStringLiteral("--file"));
    const bool replace = args.flag(QStringLiteral("--replace"));
    // Each --item carries four words in the order kind, date, amount, summary. For example, --item
    // 银收企未收 <date> 500 房租 gives kind 银收企未收, amount 500 and summary 房租, with no reference.
    const auto itemWords = args.takeAll(QStringLiteral("--item"), 4);
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    bank::BankStore store(m_db, m_session);
    const auto settings = store.settings(code);
    Money balance = settings->openingBalance;
    if (balanceText) {
        const auto parsed = bank::StatementReader::parseAmount(*balanceText);
        if (!parsed)
            return m_usage(QStringLiteral("--balance “%1”不是金额").arg(*balanceText));
        balance = *parsed;
    }
    std::vector<bank::OpeningItem> items;
    QStringList problems;
    // Checks kind, then date, then amount, and records only the first failure per item, labelled
    // by `where`. Problems from --item and --file collect together, so every bad entry is listed
    // in one run.
    const auto addItem = [&](const QString &where, const QString &kindText, const QString &dateText,
                             const QString &summary, const QString &reference,
                             const QString &amountText) {
        bank::OpeningItem item;
        const auto kind = bank::itemKindNamed(kindText);
        const QDate date = bank::StatementReader::parseDate(dateText);
        const auto amount = bank::StatementReader::parseAmount(amountText);
        if (!kind)
            problems << QStringLiteral("%1: 类别应为 银收企未收/银付企未付/企收银未收/企付银未付")
                            .arg(where);
        else if (!date.isValid())
            problems << QStringLiteral("%1: 日期“%2”无法识别").arg(where, dateText);
        else if (!amount || amount->isZero() || amount->isNegative())
            problems << QStringLiteral("%1: 金额“%2”应为正数").arg(where, amountText);
        else
            items.push_back({*kind, date, summary, reference, *amount});
    };
    for (const QStringList &words : itemWords)
        addItem(QStringLiteral("--item %1").arg(words.join(QLatin1Char(' '))), words[0], words[1],
                words[3], QString(), words[2]);
    if (file) {
        const SheetReadResult read = CsvReader::readAny(*file);
        if (!read.sheet) {
            m_err << read.error << '\n';
            return 1;
        }
        const Sheet &sheet = *read.sheet;
        // Columns are found by exact trimmed title in row 0, in any order. 类别, 日期 and 金额 are
        // required. 摘要 and 结算号 may be absent (column -1), and then they become empty strings.
        const QStringList titles = sheet.rows.value(0);
        const auto column = [&](const char *title) {
            for (int c = 0; c < titles.size(); ++c) {
                if (titles[c].trimmed() == QString::fromUtf8(title))
                    return c;
            }
            return -1;
        };
        const int kind = column("类别");
        const int date = column("日期");
        const int amount = column("金额");
        if (kind < 0 || date < 0 || amount < 0) {
            m_err << QStringLiteral("期初未达项文件第 1 行应有列: 类别, 日期, 金额 (可另有 摘要, "
                                    "结算号)")
                  << '\n';
            return 1;
        }
        const int summary = column("摘要");
        const int reference = column("结算号");
        // Data starts at row index 1. Rows with a blank kind cell are skipped silently, so
        // trailing empty lines are harmless.
        for (int row = 1; row < sheet.rowCount(); ++row) {
            if (sheet.cell(row, kind).trimmed().isEmpty())
                continue;
            // The label is 1-based to match the spreadsheet, so row index 4 is reported as 第 5 行.
            addItem(QStringLiteral("第 %1 行").arg(row + 1), sheet.cell(row, kind),
                    sheet.cell(row, date),
                    summary < 0 ? QString() : sheet.cell(row, summary).trimmed(),
                    reference < 0 ? QString() : sheet.cell(row, reference).trimmed(),
                    sheet.cell(row, amount));
        }
    }
    // Any invalid item, from either source, prevents saving anything, including the balance.
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            m_err << problem << '\n';
        m_err << QStringLiteral("没有保存") << '\n';
        return 1;
    }
    // The --replace flag is passed on to the store along with the balance and items. The count
    // printed is that of this run's items only.
    store.setOpening(code, balance, items, replace);
    m_out << QStringLiteral("科目 %1 银行期初余额 %2, 录入期初未达项 %3 笔")
                 .arg(code, formatting::groupedAmount(balance))
                 .arg(items.size())
          << '\n';
    return 0;
}

int CliBank::match(ArgList &args) {
    int status = 0;
    const QString code = account(args, status);
    if (status != 0)
        return status;
    const bool automatic = args.flag(QStringLiteral("--auto"));
    const auto tolerance = args.take(QStringLiteral("--tolerance"));
    const auto bankKeys = args.take(QStringLiteral("--bank"));
    const auto bookKeys = args.take(QStringLiteral("--book"));
    const auto undo = args.take(QStringLiteral("--undo"));
    const bool undoAll = args.flag(QStringLiteral("--undo-all"));
    const bool undoAuto = args.flag(QStringLiteral("--undo-auto"));
    const bool listLines = args.flag(QStringLiteral("--list"));
    const bool unmatched = args.flag(QStringLiteral("--unmatched"));
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    bank::BankStore store(m_db, m_session);
    // Only one action runs, tried in this order: --undo N, then --undo-all/--undo-auto, then
    // manual --bank/--book keys, then --auto. With none of these the command just lists the lines.
    if (undo) {
        bool ok = false;
        const int number = undo->toInt(&ok);
        if (!ok)
            return m_usage(QStringLiteral("--undo 后应为对账号"));
        if (!store.undoMatch(code, number)) {
            m_err << QStringLiteral("没有对账号 %1").arg(number) << '\n';
            return 1;
        }
        m_out << QStringLiteral("已取消对账号 %1").arg(number) << '\n';
        return 0;
    }
    if (undoAll || undoAuto) {
        // With --undo-auto the flag is passed as true. With --undo-all alone it is false.
        const int count = store.undoAll(code, undoAuto);
        m_out << QStringLiteral("已取消对账 %1 组").arg(count) << '\n';
        return 0;
    }
    if (bankKeys || bookKeys) {
        // Keys are the 编号 values shown by the list. "B1,B2," splits into B1 and B2, because empty
        // parts are dropped. Either side may be empty when only the other option is given.
        const auto split = [](const std::optional<QString> &text) {
            return text.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        };
        const QString problem = store.matchManually(code, split(bankKeys), split(bookKeys));
        if (!problem.isEmpty()) {
            m_err << problem << '\n';
            return 1;
        }
        m_out << QStringLiteral("已对账") << '\n';
        return 0;
    }
    if (automatic) {
        bool ok = true;
        // The tolerance defaults to 3 days. A non-number fails toInt, and a negative value is
        // refused, so "--tolerance 0" is allowed.
        const int days = tolerance ? tolerance->toInt(&ok) : 3;
        if (!ok || days < 0)
            return m_usage(QStringLiteral("--tolerance 应为天数"));
        const int made = store.autoMatch(code, days);
        m_out << QStringLiteral("自动对账 %1 组").arg(made) << '\n';
        // After an automatic match the lines are listed only when --list is also given. Without
        // --auto, control falls through to the listing directly.
        if (!listLines)
            return 0;
    }
    return list(code, unmatched);
}

// Prints the statement table first, then the book table. A non-zero status from the first print
// stops before the second.
int CliBank::list(const QString &code, bool unmatchedOnly) {
    const bank::BankStore::Lines lines = bank::BankStore(m_db, m_session).lines(code);
    QList<QStringList> bankRows;
    for (const bank::Line &line : lines.bank) {
        if (unmatchedOnly && line.match != 0)
            continue;
        // Inflows show their amount under 收入. Outflows are stored negative and are negated for 支出,
        // so an amount of -200.00 shows as 200.00.
        bankRows << QStringList{line.key(),
                                formatting::formatDate(line.date),
                                line.summary,
                                line.reference,
                                amountText(line.isIn() ? line.amount : Money()),
                                amountText(line.isIn() ? Money() : -line.amount),
                                formatting::optionalGroupedAmount(line.balance),
                                matchText(line.match)};
    }
    int status = m_print(QStringLiteral("银行对账单"),
                         {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("摘要"),
                          QStringLiteral("结算号"), QStringLiteral("收入"), QStringLiteral("支出"),
                          QStringLiteral("余额"), QStringLiteral("对账号")},
                         bankRows);
    if (status != 0)
        return status;
    QList<QStringList> bookRows;
    for (const bank::Line &line : lines.book) {
        if (unmatchedOnly && line.match != 0)
            continue;
        bookRows << QStringList{line.key(),
                                formatting::formatDate(line.date),
                                bank::BankReconciliation::whereText(line),
                                line.summary,
                                amountText(line.isIn() ? line.amount : Money()),
                                amountText(line.isIn() ? Money() : -line.amount),
                                matchText(line.match)};
    }
    // A blank line on m_out separates the two tables.
    m_out << '\n';
    status = m_print(QStringLiteral("企业银行存款日记账"),
                     {QStringLiteral("编号"), QStringLiteral("日期"), QStringLiteral("凭证"),
                      QStringLiteral("摘要"), QStringLiteral("借方"), QStringLiteral("贷方"),
                      QStringLiteral("对账号")},
                     bookRows);
    // Stale match notes go to m_err after both tables, so they never mix into the printed tables,
    // and they do not change the exit status.
    for (const QString &stale : lines.staleMatches)
        m_err << stale << '\n';
    return status;
}

int CliBank::report(ArgList &args, const QString &output) {
    int status = 0;
    const QString code = account(args, status);
    if (status != 0)
        return status;
    const QString dateText = args.take(QStringLiteral("--date")).value_or(QString());
    if (!args.leftover().isEmpty())
        return m_usage(args.leftover());
    // An empty or unparseable --date fails isValid, so the date is required.
    const QDate date = bank::StatementReader::parseDate(dateText);
    if (!date.isValid())
        return m_usage(QStringLiteral("--date 应为日期, 如 2026-3-31"));
    bank::BankStore store(m_db, m_session);
    const bank::Reconciliation result = bank::BankReconciliation::compute(store, code, date);
    status = m_print(QStringLiteral("银行存款余额调节表 %1 %2").arg(code, result.name),
                     bank::BankReconciliation::titles(), bank::BankReconciliation::rows(result));
    // When printing the table fails, no file is written.
    if (status != 0)
        return status;
    const QString suffix = QFileInfo(output).suffix().toLower();
    // The suffix is lower-cased, so "x.PDF" also writes a PDF. Any other suffix, or no --output at
    // all, writes no file.
    if (suffix == QStringLiteral("pdf") || suffix == QStringLiteral("xlsx")) {
        const ReportDocument document = bank::BankReconciliation::document(
            result, m_session.accountSet.companyName, OperationLog::printedHead(m_db));
        const QString problem = suffix == QStringLiteral("pdf") ? writeReportPdf(document, output)
                                                                : writeReportXlsx(document, output);
        if (!problem.isEmpty()) {
            m_err << problem << '\n';
            return 1;
        }
        m_err << QStringLiteral("%1已保存到 %2").arg(document.title, output) << '\n';
    }
    // Notes and the verdict go to m_err so m_out holds only the table. The exit status is 3 when
    // the reconciliation does not agree, and 0 otherwise.
    for (const QString &note : result.notes)
        m_err << note << '\n';
    m_err << result.verdict() << '\n';
    return result.agrees() ? 0 : 3;
}
