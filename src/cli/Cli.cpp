#include "cli/Cli.h"

#include "app/Clock.h"
#include "app/DataDirectory.h"
#include "cli/ArgList.h"
#include "cli/CsvReader.h"
#include "cli/DemoBooks.h"
#include "cli/TableOutput.h"
#include "cli/VoucherImport.h"
#include "data/AccountSetTemplate.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "exchange/WorkbookReader.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Journal.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "login/LoginService.h"
#include "periodend/BatchMarking.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/PeriodClosing.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

const char *const kHelp =
    "用法: qorvan-cli [全局选项] 命令 [选项]\n"
    "全局选项:\n"
    "  --data-dir DIR       数据目录 (默认为本程序的用户数据目录)\n"
    "  --set NAME           账套名称\n"
    "  --user NAME          用户\n"
    "  --password-stdin     从标准输入读一行作为密码 (否则为空密码)\n"
    "  --format table|csv   输出格式 (默认 table)\n"
    "  --output FILE.xlsx   写成与窗口导出相同的工作簿\n"
    "命令:\n"
    "  sets                                   列出账套\n"
    "  create --name N --database DB --company C --year Y --period P [--code-length L]\n"
    "  post-all | audit-all | close | reopen  当前期间的批量记账、批量审核、结账、取消结账\n"
    "  report balance-sheet|income-statement|cash-flow-statement --period P\n"
    "  report balance-table --from P --to P [--all-levels] [--code C]\n"
    "  report detail-ledger --from P --to P --where 字段 比较符 值 ...\n"
    "  report journal --where 字段 比较符 值 ...   (例如 --where 科目编码 起始于 1002)\n"
    "  import-vouchers FILE                   导入凭证 (.xlsx, .xls 或 .csv)\n"
    "  demo --name N [--lines K] [--seed S]   建立一个演示账套\n";

} // namespace

Cli::Cli(QTextStream &in, QTextStream &out, QTextStream &err) : m_in(in), m_out(out), m_err(err) {}

Cli::~Cli() = default;

int Cli::usage(const QString &problem) {
    if (!problem.isEmpty())
        m_err << problem << '\n';
    m_err << QString::fromUtf8(kHelp);
    return 2;
}

int Cli::run(const QStringList &arguments) {
    QStringList words = arguments;
    // Global options come before the command.
    while (!words.isEmpty() && words.first().startsWith(QStringLiteral("--"))) {
        const QString option = words.takeFirst();
        if (option == QStringLiteral("--help")) {
            m_out << QString::fromUtf8(kHelp);
            return 0;
        }
        if (option == QStringLiteral("--password-stdin")) {
            m_passwordFromStdin = true;
            continue;
        }
        if (words.isEmpty())
            return usage(QStringLiteral("%1 缺少取值").arg(option));
        const QString value = words.takeFirst();
        if (option == QStringLiteral("--data-dir"))
            m_dataDir = value;
        else if (option == QStringLiteral("--set"))
            m_setName = value;
        else if (option == QStringLiteral("--user"))
            m_userName = value;
        else if (option == QStringLiteral("--format"))
            m_format = value;
        else if (option == QStringLiteral("--output"))
            m_output = value;
        else
            return usage(QStringLiteral("无法识别的选项: %1").arg(option));
    }
    if (words.isEmpty())
        return usage(QStringLiteral("缺少命令"));
    if (m_format != QStringLiteral("table") && m_format != QStringLiteral("csv"))
        return usage(QStringLiteral("--format 只能是 table 或 csv"));
    const QString command = words.takeFirst();
    ArgList args(words);
    if (args.flag(QStringLiteral("--help"))) {
        m_out << QString::fromUtf8(kHelp);
        return 0;
    }

    try {
        m_directory = std::make_unique<DataDirectory>(
            m_dataDir.isEmpty() ? DataDirectory::defaultRoot() : QDir(m_dataDir).absolutePath());
        QDir().mkpath(m_directory->root());
        m_index = schema::openIndex(m_directory->indexPath());
        accountSetTemplate::ensure(m_directory->templatePath());

        if (command == QStringLiteral("sets"))
            return sets();
        if (command == QStringLiteral("create"))
            return create(args);
        if (command == QStringLiteral("demo"))
            return demo(args);
        const bool known =
            command == QStringLiteral("post-all") || command == QStringLiteral("audit-all") ||
            command == QStringLiteral("close") || command == QStringLiteral("reopen") ||
            command == QStringLiteral("report") || command == QStringLiteral("import-vouchers");
        if (!known)
            return usage(QStringLiteral("未知命令: %1").arg(command));
        if (m_setName.isEmpty() || m_userName.isEmpty())
            return usage(QStringLiteral("此命令需要 --set 和 --user"));
        if (!login())
            return 1;
        if (command == QStringLiteral("report"))
            return report(args);
        if (command == QStringLiteral("import-vouchers"))
            return importVouchers(args);
        if (!args.leftover().isEmpty())
            return usage(args.leftover());
        return periodEnd(command);
    } catch (const DatabaseError &error) {
        m_err << error.message() << '\n';
        return 1;
    }
}

bool Cli::login() {
    const QString password = m_passwordFromStdin ? m_in.readLine() : QString();
    LoginService service(*m_directory, *m_index);
    const LoginService::Result result = service.login(m_setName, m_userName, password, m_session);
    if (result != LoginService::Result::LoggedIn) {
        const QString text = LoginService::message(result);
        m_err << (text.isEmpty() ? QStringLiteral("没有这个用户") : text) << '\n';
        return false;
    }
    m_db = schema::openAccountSet(m_session.databasePath);
    const PeriodState state = derivePeriodState(*m_db, m_session.accountSet.startPeriod);
    m_session.maxClosedPeriod = state.maxClosedPeriod;
    m_session.currentPeriod = state.currentPeriod;
    return true;
}

int Cli::printTable(const QString &title, const QStringList &headers,
                    const QList<QStringList> &rows) {
    const QString problem = TableOutput::write(
        m_out, title, headers, rows,
        m_format == QStringLiteral("csv") ? TableOutput::Format::Csv : TableOutput::Format::Table,
        m_output);
    if (!problem.isEmpty()) {
        m_err << problem << '\n';
        return 1;
    }
    return 0;
}

int Cli::sets() {
    QList<QStringList> rows;
    for (const AccountSetInfo &info : AccountSetIndex(*m_index).list()) {
        rows << QStringList{info.name, info.databaseName, info.companyName,
                            QString::number(info.startYear), QString::number(info.startPeriod)};
    }
    return printTable(QStringLiteral("账套"),
                      {QStringLiteral("账套"), QStringLiteral("数据库"), QStringLiteral("单位"),
                       QStringLiteral("启用年份"), QStringLiteral("启用期间")},
                      rows);
}

int Cli::create(ArgList &args) {
    const AccountSetCreator::Request request{
        args.take(QStringLiteral("--name")).value_or(QString()),
        args.take(QStringLiteral("--database")).value_or(QString()),
        args.take(QStringLiteral("--company")).value_or(QString()),
        args.take(QStringLiteral("--year")).value_or(QString()),
        args.take(QStringLiteral("--period")).value_or(QString()),
        args.take(QStringLiteral("--code-length")).value_or(QStringLiteral("4"))};
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    AccountSetIndex index(*m_index);
    const auto result = AccountSetCreator(*m_directory, index).create(request);
    if (result != AccountSetCreator::Result::Created) {
        m_err << AccountSetCreator::message(result) << '\n';
        return 1;
    }
    m_out << AccountSetCreator::message(result) << '\n';
    return 0;
}

int Cli::periodEnd(const QString &command) {
    if (command == QStringLiteral("close") || command == QStringLiteral("reopen")) {
        PeriodClosing closing(*m_db, m_session);
        const auto result = command == QStringLiteral("close") ? closing.close() : closing.cancel();
        const bool done =
            result == PeriodClosing::Result::Closed || result == PeriodClosing::Result::Cancelled;
        (done ? m_out : m_err) << PeriodClosing::message(result) << '\n';
        return done ? 0 : 1;
    }
    const auto batch = command == QStringLiteral("post-all") ? BatchMarking::Command::Post
                                                             : BatchMarking::Command::Audit;
    const auto result = BatchMarking(*m_db, m_session).run(batch);
    const bool done = result == BatchMarking::Result::Done;
    (done ? m_out : m_err) << BatchMarking::message(batch, result) << '\n';
    return done ? 0 : 1;
}

int Cli::report(ArgList &args) {
    const auto name = args.takePositional();
    if (name == QStringLiteral("balance-table"))
        return balanceTable(args);
    if (name == QStringLiteral("journal") || name == QStringLiteral("detail-ledger"))
        return voucherReport(*name, args);
    const auto periodText = args.take(QStringLiteral("--period"));
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    const std::pair<const char *, StatementKind> statements[] = {
        {"balance-sheet", StatementKind::BalanceSheet},
        {"income-statement", StatementKind::IncomeStatement},
        {"cash-flow-statement", StatementKind::CashFlowStatement}};
    for (const auto &[command, kind] : statements) {
        if (name != QString::fromUtf8(command))
            continue;
        bool ok = false;
        const int period = periodText.value_or(QString()).toInt(&ok);
        if (!ok || period < m_session.accountSet.startPeriod || period > m_session.currentPeriod)
            return usage(QStringLiteral("--period 应在 %1 到 %2 之间")
                             .arg(m_session.accountSet.startPeriod)
                             .arg(m_session.currentPeriod));
        const StatementFormat &format = StatementFormat::of(kind);
        const auto result = StatementEngine(*m_db, m_session)
                                .compute(kind, period, StatementLayoutStore(*m_db).load(kind));
        const int status = printTable(format.table, format.headers, result.rows);
        if (status != 0)
            return status;
        if (kind == StatementKind::BalanceSheet) {
            m_out << result.message << '\n';
            return result.message == QStringLiteral("试算平衡") ? 0 : 3;
        }
        return 0;
    }
    return usage(QStringLiteral("未知报表: %1").arg(name.value_or(QString())));
}

std::optional<int> Cli::periodOption(ArgList &args, const QString &option) {
    const auto text = args.take(option);
    bool ok = false;
    const int period = text.value_or(QString()).toInt(&ok);
    if (!ok || period < m_session.accountSet.startPeriod || period > m_session.currentPeriod)
        return std::nullopt;
    return period;
}

int Cli::balanceTable(ArgList &args) {
    const auto from = periodOption(args, QStringLiteral("--from"));
    const auto to = periodOption(args, QStringLiteral("--to"));
    const bool allLevels = args.flag(QStringLiteral("--all-levels"));
    const QString code = args.take(QStringLiteral("--code")).value_or(QString());
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    if (!from || !to || *from > *to)
        return usage(QStringLiteral("--from 和 --to 应在 %1 到 %2 之间")
                         .arg(m_session.accountSet.startPeriod)
                         .arg(m_session.currentPeriod));
    QList<QStringList> rows;
    for (const BalanceTable::Line &line :
         BalanceTable(*m_db, m_session).fill(code, allLevels, *from, *to)) {
        QStringList row;
        for (int column = 1; column < BalanceTable::titles().size(); ++column)
            row << BalanceTable::cellText(line, column);
        rows << row;
    }
    return printTable(QStringLiteral("科目余额表"), BalanceTable::titles().mid(1), rows);
}

std::optional<QueryConditions> Cli::conditions(ArgList &args,
                                               std::vector<QueryConditions::Field> fields) {
    QueryConditions result(std::move(fields));
    for (const QStringList &where : args.takeAll(QStringLiteral("--where"), 3)) {
        const QString refusal = result.add({where[0], where[1], where[2]});
        if (!refusal.isEmpty()) {
            usage(QStringLiteral("--where %1: %2").arg(where.join(QLatin1Char(' ')), refusal));
            return std::nullopt;
        }
    }
    return result;
}

int Cli::voucherReport(const QString &name, ArgList &args) {
    const bool journal = name == QStringLiteral("journal");
    const auto from =
        journal ? std::optional<int>(0) : periodOption(args, QStringLiteral("--from"));
    const auto to = journal ? std::optional<int>(0) : periodOption(args, QStringLiteral("--to"));
    const auto filter = conditions(args, journal ? QueryConditions::voucherFields()
                                                 : QueryConditions::codeFields());
    if (!filter)
        return 2;
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    if (!from || !to || *from > *to)
        return usage(QStringLiteral("--from 和 --to 应在 %1 到 %2 之间")
                         .arg(m_session.accountSet.startPeriod)
                         .arg(m_session.currentPeriod));
    if (filter->isEmpty())
        return usage(QStringLiteral("请用 --where 字段 比较符 值 给出查询条件"));
    const QueryConditions::Sql sql = filter->sql();
    QList<QStringList> rows;
    QStringList titles;
    if (journal) {
        titles = Journal::titles().mid(1);
        const auto cursor = Journal(*m_db).open(sql);
        int number = 0;
        while (cursor && !cursor->atEnd()) {
            for (const Journal::Line &line : cursor->next(5000)) {
                QStringList row;
                ++number;
                for (int column = 1; column <= titles.size(); ++column)
                    row << Journal::cellText(line, number, column, cursor->names());
                rows << row;
            }
        }
    } else {
        titles = DetailLedger::titles().mid(1);
        for (const DetailLedger::Line &line :
             DetailLedger(*m_db, m_session).fill(sql, *from, *to)) {
            QStringList row;
            for (int column = 1; column <= titles.size(); ++column)
                row << DetailLedger::cellText(line, column);
            rows << row;
        }
    }
    return printTable(journal ? QStringLiteral("流水账") : QStringLiteral("明细账"), titles, rows);
}

int Cli::importVouchers(ArgList &args) {
    const auto path = args.takePositional();
    if (!path || !args.leftover().isEmpty())
        return usage(path ? args.leftover() : QStringLiteral("缺少文件名"));
    std::optional<Sheet> sheet;
    if (path->endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        sheet = CsvReader::read(*path);
        if (!sheet) {
            m_err << QStringLiteral("无法读取文件 %1").arg(*path) << '\n';
            return 1;
        }
    } else {
        const SheetReadResult read = WorkbookReader::read(*path);
        if (!read.sheet) {
            m_err << read.error << '\n';
            return 1;
        }
        sheet = read.sheet;
    }
    const VoucherImport::Outcome outcome = VoucherImport(*m_db, m_session).run(*sheet);
    if (!outcome.ok()) {
        for (const QString &error : outcome.errors)
            m_err << error << '\n';
        m_err << QStringLiteral("导入失败, 没有保存任何凭证") << '\n';
        return 1;
    }
    m_out << QStringLiteral("导入凭证 %1 张, %2 行").arg(outcome.vouchers).arg(outcome.lines)
          << '\n';
    return 0;
}

int Cli::demo(ArgList &args) {
    const QString name = args.take(QStringLiteral("--name")).value_or(QString());
    bool ok = true;
    const int lines =
        args.take(QStringLiteral("--lines")).value_or(QStringLiteral("10000")).toInt(&ok);
    bool seedOk = true;
    const unsigned seed =
        args.take(QStringLiteral("--seed")).value_or(QStringLiteral("1")).toUInt(&seedOk);
    if (name.isEmpty() || !ok || !seedOk || lines < 1 || !args.leftover().isEmpty())
        return usage(args.leftover().isEmpty()
                         ? QStringLiteral("demo 需要 --name, --lines 为正整数")
                         : args.leftover());
    const QString database =
        AccountSetCreator::isPlainFileName(name) ? name : QStringLiteral("demo%1").arg(qHash(name));
    const int year = Clock::today().year();
    AccountSetIndex index(*m_index);
    const auto created =
        AccountSetCreator(*m_directory, index)
            .create({name, database, QStringLiteral("演示公司"), QString::number(year),
                     QStringLiteral("1"), QStringLiteral("4")});
    if (created != AccountSetCreator::Result::Created) {
        m_err << AccountSetCreator::message(created) << '\n';
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    m_session.accountSet = *index.find(name);
    m_session.databasePath = m_directory->accountSetPath(database);
    m_session.user = {accountSetTemplate::kAdministratorNumber,
                      accountSetTemplate::kAdministratorName, Permission::Auditor};
    m_db = schema::openAccountSet(m_session.databasePath);
    DemoBooks(*m_db, m_session).fill(lines, seed);
    m_out << QStringLiteral("演示账套“%1”已建立: 约 %2 行凭证, 用时 %3 秒")
                 .arg(name)
                 .arg(lines)
                 .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
          << '\n';
    return 0;
}
