// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include "app/Clock.h"
#include "app/DataDirectory.h"
#include "app/ProgramInfo.h"
#include "bank/DemoStatement.h"
#include "cli/ArgList.h"
#include "cli/CliBank.h"
#include "cli/CliPartners.h"
#include "cli/CliPeriodEnd.h"
#include "cli/CliReports.h"
#include "cli/CliVerify.h"
#include "cli/DemoBooks.h"
#include "cli/TableOutput.h"
#include "cli/VoucherImport.h"
#include "data/AccountSetTemplate.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/Schema.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "login/CompanyName.h"
#include "login/LoginService.h"
#include "login/ServerBooks.h"
#include "periodend/BatchMarking.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/NextYear.h"
#include "periodend/PeriodClosing.h"
#include "voucher/QueryConditions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <iterator>

namespace {

// Parses the command-line tool's arguments, opens the data directory and its account-set index,
// and sends each command to a handler that prints a result and returns an exit status. `run`
// strips global options placed before the command, wraps the remaining words in an `ArgList`, and
// pulls the same global options from after the command through `takeGlobals` and `setGlobal`,
// which reject any option given twice. It then checks the format, output and command name, opens
// the index (and `ServerBooks` with `--server`), and runs the commands that need no login. All
// other commands first go through `login`, which opens the session books and works out the current
// period. Table output from every handler, including the helper classes given callbacks, passes
// through `printTable`. A `DatabaseError` thrown anywhere below `run` becomes exit status 1.
// Status 2 comes only from `usage`.
const char *const kHelp =
    "用法: qorvan-cli [全局选项] 命令 [选项]\n"
    "全局选项 (也可写在命令之后):\n"
    "  --data-dir DIR       数据目录 (默认为本程序的用户数据目录)\n"
    "  --server URI         PostgreSQL 服务器上的账套, URI 如 postgresql://qorvan@主机/qorvan\n"
    "                       (密码由 ~/.pgpass 或 PGPASSWORD 提供, 本程序不保存)\n"
    "  --set NAME           账套名称\n"
    "  --user NAME          用户\n"
    "  --password-stdin     从标准输入读一行作为密码 (否则为空密码)\n"
    "  --format table|csv   输出格式 (默认 table)\n"
    "  --output FILE        写入文件: .xlsx 为与窗口导出相同的工作簿, .csv 为 CSV\n"
    "                       (report overview: .png 或 .pdf 为图表;\n"
    "                        report trial-balance: .pdf 为打印格式的试算平衡表)\n"
    "  --version            显示版本号\n"
    "  -h, --help           显示本帮助\n"
    "命令:\n"
    "  sets [--log]                           列出账套 (有 --server 时也列出服务器上的);\n"
    "                       --log: 账套列表的操作日志 (创建、删除账套)\n"
    "  upload --set NAME --server URI         把本地账套复制到服务器 (不覆盖服务器上已有的)\n"
    "  grant|revoke --set NAME --role ROLE --server URI\n"
    "                                         给服务器上的角色 (各台电脑登录用) 读写该账套的权限,\n"
    "                                         或收回; 由账套的所有者执行\n"
    "  create --name N --database DB --company C --year Y --period P [--code-length L]\n"
    "         [--replace-leftover]       替换上次创建中断留下的同名账套文件\n"
    "  post-all | audit-all | close | reopen  当前期间的批量记账、批量审核、结账、取消结账\n"
    "  report balance-sheet|income-statement|cash-flow-statement --period P [--form]\n"
    "                       --form: 按小企业会计准则的报表格式 (会小企01表、02表、03表) 写入\n"
    "                       --output 文件, 须以 .pdf 或 .xlsx 结尾\n"
    "  report checks --period P              报表勾稽: 资产负债表两方总计、未分配利润与净利润、\n"
    "                       现金净增加额与货币资金、已结账月份损益结平; 有不符时退出码为 3\n"
    "  report balance-table --from P --to P [--all-levels] [--code C]\n"
    "  report trial-balance --from P --to P [--all-levels] [--output FILE.pdf]\n"
    "                       试算平衡表: 各科目期初、本期、期末借贷方及合计; 不平衡时退出码为 3\n"
    "  report detail-ledger --from P --to P --where 字段 比较符 值 ...\n"
    "  report journal --where 字段 比较符 值 ...   (例如 --where 科目编码 起始于 1002)\n"
    "                       --for-import: 写成 import-vouchers 读取的列 (凭证导出后可再导入)\n"
    "  report summary-table --from P --to P --where 字段 比较符 值 ...\n"
    "                       按科目编码及条件中的资产、主项目、次项目编码汇总\n"
    "  report account-summary --from-date D --to-date D [--numbers A B] [--all-levels]\n"
    "                       D 如 2012-3-1; --numbers 只计凭证号 A 到 B; --all-levels 多级显示\n"
    "  report cash-flow-detail --period P [--item TEXT | --unassigned]\n"
    "                       各流量项目 (编码或名称含 TEXT) 的凭证行; --unassigned 未分配流量的行\n"
    "  report depreciation --period P\n"
    "                       折旧表: 当前期间未保存时为计算结果, 否则为已保存的折旧\n"
    "  report overview --period P [--output FILE.png|FILE.pdf]\n"
    "                       经营概况: 启用期间到 P 各月的收入、成本、费用、利润和月末货币资金,\n"
    "                       本年费用最大的科目; --output 把图表写入 PNG 或 PDF 文件\n"
    "  report operation-log [--from-date D --to-date D] [--operator NAME] [--action TEXT]\n"
    "                       [--voucher N]  操作日志: 该操作员的、操作含 TEXT 的、凭证号 N 的记录\n"
    "  report aging --account A --date D [--bands 30,60,90,180,365]\n"
    "                       账龄分析: A 为科目编码 (任一级次, 多个以 + 连接) 或 应收、应付;\n"
    "                       各往来单位未清单据按日期分账龄段, 预收预付另列\n"
    "  report open-items --account A --partner P --date D   往来单位的未清单据及账龄\n"
    "  report partner-statement --account A (--partner P | --all) --from-date D --to-date D\n"
    "                       往来对账单; --output 为 .pdf 或 .xlsx 时写成对账单格式,\n"
    "                       --all: 每个有余额的往来单位一个文件 (文件名后加 -单位编码)\n"
    "  settle --account A --partner P --line 月-凭证号[-行序] --item 月-凭证号[:金额] ...\n"
    "                       往来核销: 把收付款行核销到指定单据 (否则按先进先出);\n"
    "                       settle --undo N 取消核销; settle --list [--account A] 列出核销\n"
    "  company NAME                           修改单位名称\n"
    "  import-vouchers FILE                   导入凭证 (.xlsx, .xls 或 .csv)\n"
    "  carry-forward [--day D]                按结转模版生成当前期间的结转凭证 (默认月末)\n"
    "  year-end-export                        年末数据 (各科目及项目、资产的年末余额)\n"
    "  import-opening FILE                    导入期初余额 (年末数据导出的工作簿), 全部或全不\n"
    "  new-year [--name N] [--database DB]    结转下年: 以本年的科目、项目、流量、用户、模版、\n"
    "                       报表格式、打印设置和资产卡片生成下年账套, 本年年末余额为其期初余额\n"
    "                       (默认名称为本账套名称中的年份加一)"
    "\n"
    "  bank-import FILE --account C [--columns 字段=标题,...] [--dry-run]\n"
    "                       导入科目 C (1002 开头) 的银行对账单 (.xlsx, .xls 或 .csv); 字段为\n"
    "                       日期/摘要/结算号/收入/支出/金额/余额, 如 --columns 日期=交易日期,\n"
    "                       收入=贷方发生额,支出=借方发生额; 列的对应按科目记住, 重复导入不重复\n"
    "  bank-opening --account C [--balance X] [--item 类别 日期 金额 摘要]... [--file FILE]\n"
    "                       [--replace]  银行期初余额和期初未达项 (类别: 银收企未收、银付企未付、\n"
    "                       企收银未收、企付银未付; 文件的列: 类别, 日期, 摘要, 结算号, 金额)\n"
    "  bank-match --account C [--auto [--tolerance 天数]] [--bank B1,B2 --book V3,V4]\n"
    "                       [--undo 对账号 | --undo-auto | --undo-all] [--list] [--unmatched]\n"
    "                       自动对账 (金额方向相同、结算号不冲突、日期相差不超过 3 天), 手工对账\n"
    "                       (两边合计相等), 取消对账; 不带动作时列出两边的行及其编号\n"
    "  report bank-reconciliation --account C --date D [--output FILE.xlsx|FILE.pdf]\n"
    "                       银行存款余额调节表; 调节后余额不符时退出码为 3\n"
    "  demo --name N [--lines K] [--seed S] [--replace-leftover]   建立一个演示账套\n"
    "       [--bank-statement FILE]  另写出 1002 的银行对账单 (.csv 或 .xlsx), 含常见未达账项\n"
    "  verify                                 检查账套文件是否完好 (只需 --set; 不做任何修改),\n"
    "                       操作日志是否前后相连未被改动, 已记账凭证是否记账后被改动;\n"
    "                       有 --server 时检查服务器上的账套是否存在且完整; 打印操作日志的链头,\n"
    "                       并与本机曾见到的链头核对\n"
    "    --head N:HASH      另核对操作日志仍有第 N 条且其哈希为 HASH (备份旁 .head.txt\n"
    "                       或打印的报表上的链头)\n"
    "%1"
    "退出状态:\n"
    "  0                    完成\n"
    "  1                    被拒绝 (登录、权限或检查未通过)\n"
    "  2                    用法错误\n"
    "  3                    资产负债表或试算平衡表不平衡\n";

// The global options that take a value, wherever they stand.
const char *const kValueOptions[] = {"--data-dir", "--set",    "--user",
                                     "--format",   "--output", "--server"};

} // namespace

// Only references to the three streams are kept, so the streams must outlive this object. `m_in`
// is read only when a password comes from standard input.
Cli::Cli(QTextStream &in, QTextStream &out, QTextStream &err) : m_in(in), m_out(out), m_err(err) {}

Cli::~Cli() = default;

// Builds the condition section from `QueryConditions`' own field and comparison lists, so the help
// shows what the `--where` parser actually accepts.
QString Cli::helpText() {
    // Joins the field names with ", " for one help line.
    const auto names = [](const std::vector<QueryConditions::Field> &fields) {
        QStringList list;
        for (const QueryConditions::Field &field : fields)
            list << field.name;
        return list.join(QStringLiteral(", "));
    };
    // This instance is used only to ask which comparisons a field allows.
    const QueryConditions journal(QueryConditions::voucherFields());
    // The fields and comparisons come from the lists the conditions check against.
    const QString conditions =
        QStringLiteral("查询条件 (--where 字段 比较符 值, 可写多个, 同时满足):\n"
                       "  journal 的字段       %1\n"
                       "  其他报表的字段       %2\n"
                       "  比较符               %3 (各字段);\n"
                       "                       %4 (除期间和入账日期外)\n"
                       "  值                   期间为 1 到 12 的月份, 日期如 2012-3-1, "
                       "金额至多两位小数\n")
            .arg(names(QueryConditions::voucherFields()), names(QueryConditions::codeFields()),
                 journal.comparisonsFor(QStringLiteral("期间")).join(QLatin1Char(' ')),
                 journal.comparisonsFor(QStringLiteral("凭证摘要"))
                     .mid(journal.comparisonsFor(QStringLiteral("期间")).size())
                     .join(QLatin1Char(' ')));
    // The literal holds UTF-8 Chinese text, so it is decoded with `fromUtf8` before `arg`
    // substitutes the conditions section.
    return QString::fromUtf8(kHelp).arg(conditions);
}

// Prints the problem, if one is given, and then the full help to standard error. The return value
// 2 is the usage exit status, so callers return it directly.
int Cli::usage(const QString &problem) {
    if (!problem.isEmpty())
        m_err << problem << '\n';
    m_err << helpText();
    return 2;
}

bool Cli::isHelp(const QString &word) {
    return word == QStringLiteral("--help") || word == QStringLiteral("-h");
}

// Every option that is none of the first five lands in `m_output`, so callers pass only names from
// `kValueOptions`.
QString Cli::setGlobal(const QString &option, const QString &value) {
    QString *target = option == QStringLiteral("--data-dir") ? &m_dataDir
                      : option == QStringLiteral("--set")    ? &m_setName
                      : option == QStringLiteral("--user")   ? &m_userName
                      : option == QStringLiteral("--format") ? &m_format
                      : option == QStringLiteral("--server") ? &m_serverUri
                                                             : &m_output;
    // `m_given` is shared by both passes, so `--set A report --set B` is refused as a duplicate,
    // the same as giving `--set` twice before the command.
    if (m_given.contains(option))
        return QStringLiteral("%1 重复").arg(option);
    m_given.insert(option);
    *target = value;
    return {};
}

// Takes the value options from the words after the command, checking them in the order of
// `kValueOptions` and stopping at the first duplicate.
QString Cli::takeGlobals(ArgList &args) {
    for (const char *name : kValueOptions) {
        const QString option = QString::fromLatin1(name);
        if (const auto value = args.take(option)) {
            const QString problem = setGlobal(option, *value);
            if (!problem.isEmpty())
                return problem;
        }
    }
    if (args.flag(QStringLiteral("--password-stdin")))
        m_passwordFromStdin = true;
    // Whatever problem the `ArgList` recorded while these options were taken is reported to the
    // caller as a usage error.
    return args.error();
}

// Order matters here. Help and version are answered before any checks. The format and `--output`
// are validated only after both passes have seen all options. Nothing is opened on disk until the
// command name is known.
int Cli::run(const QStringList &arguments) {
    QStringList words = arguments;
    // Global options before the command; they are taken after it too, as people type them.
    while (!words.isEmpty() &&
           (words.first().startsWith(QStringLiteral("--")) || isHelp(words.first()))) {
        const QString option = words.takeFirst();
        // Help given before the command ends the run with status 0 even if the other arguments are
        // wrong.
        if (isHelp(option)) {
            m_out << helpText();
            return 0;
        }
        if (option == QStringLiteral("--version")) {
            m_out << QStringLiteral("qorvan-cli %1\n").arg(programInfo::version());
            return 0;
        }
        if (option == QStringLiteral("--password-stdin")) {
            m_passwordFromStdin = true;
            continue;
        }
        // Before the command, only the value options, `--password-stdin`, `--version` and help are
        // known. Any other `--` word is a usage error.
        if (!std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                         [&](const char *name) { return option == QLatin1String(name); }))
            return usage(QStringLiteral("无法识别的选项: %1").arg(option));
        if (words.isEmpty())
            return usage(QStringLiteral("%1 缺少取值").arg(option));
        // The next word is always taken as the value, even if it starts with `--`. For example,
        // `--set --user` names the set "--user".
        const QString problem = setGlobal(option, words.takeFirst());
        if (!problem.isEmpty())
            return usage(problem);
    }
    if (words.isEmpty())
        return usage(QStringLiteral("缺少命令"));
    const QString command = words.takeFirst();
    // The remaining words go to the `ArgList`. Handlers take their own options from it, and
    // `leftover()` later reports what nobody took.
    ArgList args(words);
    // Help after the command is also answered at once with status 0, before globals and the
    // command name are checked.
    if (args.flag(QStringLiteral("--help")) || args.flag(QStringLiteral("-h"))) {
        m_out << helpText();
        return 0;
    }
    const QString problem = takeGlobals(args);
    if (!problem.isEmpty())
        return usage(problem);
    if (m_format != QStringLiteral("table") && m_format != QStringLiteral("csv"))
        return usage(QStringLiteral("--format 只能是 table 或 csv"));
    // An output file is accepted if it ends in .xlsx or .csv, or if `drawsCharts` recognises a
    // report that draws a PDF form or a chart from the raw arguments.
    if (!m_output.isEmpty() && !TableOutput::formatOfFile(m_output) && !drawsCharts(arguments))
        return usage(QStringLiteral("--output 的文件须以 .xlsx 或 .csv 结尾，由扩展名决定格式"));

    static const QStringList kCommands{QStringLiteral("sets"),
                                       QStringLiteral("create"),
                                       QStringLiteral("demo"),
                                       QStringLiteral("verify"),
                                       QStringLiteral("upload"),
                                       QStringLiteral("grant"),
                                       QStringLiteral("revoke"),
                                       QStringLiteral("post-all"),
                                       QStringLiteral("audit-all"),
                                       QStringLiteral("close"),
                                       QStringLiteral("reopen"),
                                       QStringLiteral("report"),
                                       QStringLiteral("import-vouchers"),
                                       QStringLiteral("carry-forward"),
                                       QStringLiteral("year-end-export"),
                                       QStringLiteral("import-opening"),
                                       QStringLiteral("company"),
                                       QStringLiteral("new-year"),
                                       QStringLiteral("settle")};
    // Bank commands are recognised by `CliBank` rather than by this list.
    if (!kCommands.contains(command) && !CliBank::handles(command))
        return usage(QStringLiteral("未知命令: %1").arg(command));

    // A `DatabaseError` from opening files, from the server or from any handler below is printed
    // and turned into status 1.
    try {
        // A relative `--data-dir` is made absolute against the current directory. Without the
        // option, the default root is used.
        m_directory = std::make_unique<DataDirectory>(
            m_dataDir.isEmpty() ? DataDirectory::defaultRoot() : QDir(m_dataDir).absolutePath());
        // Only the commands that make account sets (and a server's, whose local list may be
        // new) make the data folder: a mistyped --data-dir leaves nothing behind.
        const bool makesFolder = command == QStringLiteral("create") ||
                                 command == QStringLiteral("demo") || !m_serverUri.isEmpty();
        // For every other command a missing index means there are no account sets. The run refuses
        // with status 1 before `mkpath`, so no folder is created.
        if (!makesFolder && !QFileInfo::exists(m_directory->indexPath())) {
            m_err << QStringLiteral("数据目录“%1”中没有账套; 请检查 --data-dir, "
                                    "或用 create、demo 建立账套")
                         .arg(QDir::toNativeSeparators(m_directory->root()))
                  << '\n';
            return 1;
        }
        // This is reached only when the index exists, or when the command may create the folder
        // (create, demo, or any command with `--server`).
        QDir().mkpath(m_directory->root());
        m_index = schema::openIndex(m_directory->indexPath());
        // The server connection is made only with `--server`. A null `m_server` means local use
        // throughout.
        if (!m_serverUri.isEmpty())
            m_server = std::make_unique<ServerBooks>(m_serverUri);

        // These commands work on the index, the server or a file directly, so they need no
        // `--user` and no login.
        if (command == QStringLiteral("sets"))
            return sets(args);
        if (command == QStringLiteral("create"))
            return create(args);
        if (command == QStringLiteral("demo"))
            return demo(args);
        if (command == QStringLiteral("verify"))
            return verify(args);
        if (command == QStringLiteral("upload"))
            return upload(args);
        if (command == QStringLiteral("grant") || command == QStringLiteral("revoke"))
            return serverRole(command, args);
        // Every command from here on acts on one account set as one user.
        if (m_setName.isEmpty() || m_userName.isEmpty())
            return usage(QStringLiteral("此命令需要 --set 和 --user"));
        // `login` has already printed the reason. Status 1 marks a refusal.
        if (!login())
            return 1;
        if (command == QStringLiteral("report"))
            return report(args);
        if (command == QStringLiteral("import-vouchers"))
            return importVouchers(args);
        if (command == QStringLiteral("company"))
            return company(args);
        if (command == QStringLiteral("settle"))
            return settle(args);
        if (command == QStringLiteral("new-year"))
            return newYear(args);
        // Checked before the period-end group because `CliBank` decides which names are bank
        // commands.
        if (CliBank::handles(command))
            return bank(command, args);
        if (command == QStringLiteral("carry-forward") ||
            command == QStringLiteral("year-end-export") ||
            command == QStringLiteral("import-opening"))
            return periodEndWork(command, args);
        // What reaches here is post-all, audit-all, close or reopen. None of them takes options,
        // so any leftover word is a usage error.
        if (!args.leftover().isEmpty())
            return usage(args.leftover());
        return periodEnd(command);
    } catch (const DatabaseError &error) {
        m_err << error.message() << '\n';
        return 1;
    }
}

// Works on the raw argument list because it runs before the `ArgList` exists. It skips leading
// global options and their values, so `words[0]` is the command and `words[1]` the report name.
bool Cli::drawsCharts(const QStringList &arguments) {
    QStringList words = arguments;
    while (!words.isEmpty() && words.first().startsWith(QStringLiteral("--"))) {
        // `--password-stdin` is the only leading option without a value. Every other `--` word
        // also drops the word after it.
        if (words.takeFirst() != QStringLiteral("--password-stdin") && !words.isEmpty())
            words.removeFirst(); // the option's value
    }
    // The file name after the last `--output` decides. For example, `--set A report trial-balance
    // --from 1 --to 3 --output tb.pdf` finds `tb.pdf`.
    const qsizetype output = arguments.lastIndexOf(QStringLiteral("--output"));
    // Drawing needs the GUI application (its fonts): the paper forms as a PDF (the trial
    // balance, a statement with --form) and the overview's charts.
    const QStringList statements{QStringLiteral("balance-sheet"),
                                 QStringLiteral("income-statement"),
                                 QStringLiteral("cash-flow-statement")};
    const bool paperForm =
        words.value(1) == QStringLiteral("trial-balance") ||
        words.value(1) == QStringLiteral("partner-statement") ||
        words.value(1) == QStringLiteral("bank-reconciliation") ||
        (statements.contains(words.value(1)) && arguments.contains(QStringLiteral("--form")));
    // For the paper forms only a PDF counts here. Their .xlsx output already passes through
    // `TableOutput::formatOfFile` in `run`.
    if (words.value(0) == QStringLiteral("report") && paperForm)
        return output >= 0 && CliReports::isPdfFile(arguments.value(output + 1));
    // `value()` returns an empty string past the end, so a bare `report` with no report name
    // returns false.
    if (words.value(0) != QStringLiteral("report") || words.value(1) != QStringLiteral("overview"))
        return false;
    return output >= 0 && CliReports::isChartFile(arguments.value(output + 1));
}

// The password is one line from standard input only with `--password-stdin`. Otherwise it is
// empty. On success the session holds the user, the account set and the period state.
bool Cli::login() {
    const QString password = m_passwordFromStdin ? m_in.readLine() : QString();
    LoginService service(*m_directory, *m_index, m_server.get());
    const LoginService::Result result =
        service.login(m_setName, m_userName, password, m_session, m_server != nullptr);
    // A missing set gets its own message naming the set, because `LoginService::message` is not
    // used for it.
    if (result == LoginService::Result::NoAccountSet) {
        m_err << QStringLiteral("没有账套“%1”").arg(m_setName) << '\n';
        return false;
    }
    // Any other refusal uses the service's text, falling back to "no such user" when that text is
    // empty.
    if (result != LoginService::Result::LoggedIn) {
        const QString text = LoginService::message(result);
        m_err << (text.isEmpty() ? QStringLiteral("没有这个用户") : text) << '\n';
        return false;
    }
    // Said, not refused: the commands still read the books; verify names it with status 1.
    for (const QString &problem : service.witnessProblems())
        m_err << problem << '\n';
    // The books are opened only after login succeeds. The closed and current periods are derived
    // from the books' own data, starting at the set's start period, and period-end and report
    // commands then read them from `m_session`.
    m_db = schema::openSessionBooks(m_session);
    const PeriodState state = derivePeriodState(*m_db, m_session.accountSet.startPeriod);
    m_session.maxClosedPeriod = state.maxClosedPeriod;
    m_session.currentPeriod = state.currentPeriod;
    return true;
}

// The `--format` option picks table or CSV for standard output. A file path is passed only when
// `--output` ends in .xlsx or .csv. For `--output chart.png` the report writes the chart and the
// tables still go to standard output.
int Cli::printTable(const QString &title, const QStringList &headers,
                    const QList<QStringList> &rows) {
    // A chart file is written by its report; the tables then go to standard output.
    const QString problem = TableOutput::write(
        m_out, title, headers, rows,
        m_format == QStringLiteral("csv") ? TableOutput::Format::Csv : TableOutput::Format::Table,
        TableOutput::formatOfFile(m_output) ? m_output : QString());
    // A failed write, for example to an unwritable file, is printed and gives status 1, not 0.
    if (!problem.isEmpty()) {
        m_err << problem << '\n';
        return 1;
    }
    return 0;
}

// `--log` switches from the list of sets to the index's own operation log (creating and deleting
// sets).
int Cli::sets(ArgList &args) {
    const bool log = args.flag(QStringLiteral("--log"));
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    if (log)
        return printLists(QStringLiteral("账套列表的操作日志"), OperationLog::titles(),
                          [](Database &index) {
                              QList<QStringList> rows;
                              for (const OperationLogEntry &entry : OperationLog::entries(index))
                                  rows << OperationLog::cells(entry);
                              return rows;
                          });
    // One row per account set in the local index, and also in the server index when `--server` is
    // given.
    return printLists(QStringLiteral("账套"),
                      {QStringLiteral("账套"), QStringLiteral("数据库"), QStringLiteral("单位"),
                       QStringLiteral("启用年份"), QStringLiteral("启用期间")},
                      [](Database &index) {
                          QList<QStringList> rows;
                          for (const AccountSetInfo &info : AccountSetIndex(index).list())
                              rows << QStringList{info.name, info.databaseName, info.companyName,
                                                  QString::number(info.startYear),
                                                  QString::number(info.startPeriod)};
                          return rows;
                      });
}

// `rowsOf` runs once per index, local first. With a server every row gets a place column, and the
// header is extended only after both calls so the column counts match. For example, a local row of
// five cells gains "本地" as its sixth cell.
int Cli::printLists(const QString &title, QStringList headers,
                    const std::function<QList<QStringList>(Database &)> &rowsOf) {
    QList<QStringList> rows;
    // With a server its list follows the local one, each row marked with its place.
    const auto add = [&](Database &index, const QString &place) {
        for (QStringList row : rowsOf(index)) {
            if (m_server)
                row << place;
            rows << row;
        }
    };
    add(*m_index, QStringLiteral("本地"));
    if (m_server) {
        add(m_server->index(), QStringLiteral("服务器"));
        headers << QStringLiteral("位置");
    }
    return printTable(title, headers, rows);
}

// Copies a set named in the local index to the server. The set's deletion password, or an empty
// one if it has none, is sent with it.
int Cli::upload(ArgList &args) {
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    if (m_setName.isEmpty() || !m_server)
        return usage(QStringLiteral("upload 需要 --set 和 --server"));
    // The set is looked up in the local index only, because the copy goes from local to server.
    const auto info = AccountSetIndex(*m_index).find(m_setName);
    if (!info) {
        m_err << QStringLiteral("没有账套“%1”").arg(m_setName) << '\n';
        return 1;
    }
    auto local = schema::openAccountSet(m_directory->accountSetPath(info->databaseName));
    const QString deletionPassword =
        AccountSetIndex(*m_index).deletionPassword(m_setName).value_or(QString());
    // Elapsed time is printed with one decimal. For example, 2345 ms gives "2.3".
    QElapsedTimer timer;
    timer.start();
    const auto result = m_server->upload(*info, deletionPassword, *local);
    // Any result other than `Uploaded` is a refusal with status 1 and the server's message.
    if (result != ServerBooks::UploadResult::Uploaded) {
        m_err << ServerBooks::message(result) << '\n';
        return 1;
    }
    m_out << ServerBooks::message(result)
          << QStringLiteral(", 用时 %1 秒").arg(timer.elapsed() / 1000.0, 0, 'f', 1) << '\n';
    return 0;
}

// `--role` is taken before the leftover check, so it is not reported as unknown. Only the word
// "grant" grants, and anything else that reaches here revokes.
int Cli::serverRole(const QString &command, ArgList &args) {
    const QString role = args.take(QStringLiteral("--role")).value_or(QString());
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    if (m_setName.isEmpty() || role.isEmpty() || !m_server)
        return usage(QStringLiteral("%1 需要 --set、--role 和 --server").arg(command));
    const ServerBooks::RoleResult result = command == QStringLiteral("grant")
                                               ? m_server->grant(m_setName, role)
                                               : m_server->revoke(m_setName, role);
    (result == ServerBooks::RoleResult::Done ? m_out : m_err)
        << ServerBooks::message(result, m_setName, role) << '\n';
    return result == ServerBooks::RoleResult::Done ? 0 : 1;
}

// Options that are missing become empty strings, and the code length defaults to "4". Checking the
// values is left to `AccountSetCreator`, whose message names the problem.
int Cli::create(ArgList &args) {
    const AccountSetCreator::Request request{
        args.take(QStringLiteral("--name")).value_or(QString()),
        args.take(QStringLiteral("--database")).value_or(QString()),
        args.take(QStringLiteral("--company")).value_or(QString()),
        args.take(QStringLiteral("--year")).value_or(QString()),
        args.take(QStringLiteral("--period")).value_or(QString()),
        args.take(QStringLiteral("--code-length")).value_or(QStringLiteral("4"))};
    const bool replaceLeftover = args.flag(QStringLiteral("--replace-leftover"));
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    AccountSetIndex index(*m_index);
    // The empty callback means no extra filling of the books, unlike `demo`.
    const auto result = AccountSetCreator(*m_directory, index).create(request, {}, replaceLeftover);
    if (result != AccountSetCreator::Result::Created) {
        m_err << AccountSetCreator::message(result, request) << '\n';
        // Only a file left behind by an interrupted earlier creation gets the hint about
        // `--replace-leftover`.
        if (result == AccountSetCreator::Result::LeftoverFile)
            m_err << QStringLiteral("要替换它, 请加 --replace-leftover") << '\n';
        return 1;
    }
    m_out << AccountSetCreator::message(result) << '\n';
    return 0;
}

// Only the four commands without options reach here. close and reopen go to `PeriodClosing`, and
// reopen maps to `cancel`.
int Cli::periodEnd(const QString &command) {
    if (command == QStringLiteral("close") || command == QStringLiteral("reopen")) {
        PeriodClosing closing(*m_db, m_session);
        const auto result = command == QStringLiteral("close") ? closing.close() : closing.cancel();
        const bool done =
            result == PeriodClosing::Result::Closed || result == PeriodClosing::Result::Cancelled;
        (done ? m_out : m_err) << PeriodClosing::message(result) << '\n';
        return done ? 0 : 1;
    }
    // Any command other than post-all is treated as audit-all, which holds because `run` sends
    // only these two here.
    const auto batch = command == QStringLiteral("post-all") ? BatchMarking::Command::Post
                                                             : BatchMarking::Command::Audit;
    const auto result = BatchMarking(*m_db, m_session).run(batch);
    const bool done = result == BatchMarking::Result::Done;
    (done ? m_out : m_err) << BatchMarking::message(batch, result) << '\n';
    return done ? 0 : 1;
}

// The callbacks make report tables follow the same format and file rules as the other commands,
// and make report usage errors print the help and return 2.
int Cli::report(ArgList &args) {
    CliReports reports(
        *m_db, m_session, m_out, m_err,
        [this](const QString &title, const QStringList &headers, const QList<QStringList> &rows) {
            return printTable(title, headers, rows);
        },
        [this](const QString &problem) { return usage(problem); });
    // The raw `--output` is passed on so reports can write PDFs and charts that `printTable` does
    // not handle.
    reports.setOutput(m_output);
    return reports.run(args);
}

// Unlike the other helpers, `CliPartners` gets `--output` in its constructor.
int Cli::settle(ArgList &args) {
    return CliPartners(
               *m_db, m_session, m_out, m_err,
               [this](const QString &title, const QStringList &headers,
                      const QList<QStringList> &rows) { return printTable(title, headers, rows); },
               [this](const QString &problem) { return usage(problem); }, m_output)
        .settle(args);
}

int Cli::bank(const QString &command, ArgList &args) {
    return CliBank(
               *m_db, m_session, m_out, m_err,
               [this](const QString &title, const QStringList &headers,
                      const QList<QStringList> &rows) { return printTable(title, headers, rows); },
               [this](const QString &problem) { return usage(problem); })
        .run(command, args);
}

// Anything other than carry-forward or year-end-export runs `importOpening`. `run` sends only
// these three commands here.
int Cli::periodEndWork(const QString &command, ArgList &args) {
    CliPeriodEnd work(
        *m_db, m_session, m_out, m_err,
        [this](const QString &title, const QStringList &headers, const QList<QStringList> &rows) {
            return printTable(title, headers, rows);
        },
        [this](const QString &problem) { return usage(problem); });
    if (command == QStringLiteral("carry-forward"))
        return work.carryForward(args);
    if (command == QStringLiteral("year-end-export"))
        return work.yearEndExport(args);
    return work.importOpening(args);
}

// Takes exactly one positional word as the new name. A missing name and extra words are both usage
// errors.
int Cli::company(ArgList &args) {
    const auto name = args.takePositional();
    if (!name || !args.leftover().isEmpty())
        return usage(name ? args.leftover() : QStringLiteral("缺少单位名称"));
    // The set list updated is the server's when the session is on the server, so the name is
    // changed in the same place the books live.
    Database &list = m_session.onServer() ? m_server->index() : *m_index;
    const CompanyName::Result result =
        CompanyName(list, *m_db, m_session.user).change(m_setName, *name);
    if (result != CompanyName::Result::Changed) {
        m_err << CompanyName::message(result) << '\n';
        return 1;
    }
    m_out << CompanyName::message(result) << '\n';
    return 0;
}

// Starts from the proposal for the current set, which by the help's default names the set with its
// year plus one. `--name` and `--database` replace just those fields.
int Cli::newYear(ArgList &args) {
    NextYear::Request request = NextYear::proposal(m_session.accountSet);
    if (const auto name = args.take(QStringLiteral("--name")))
        request.name = *name;
    if (const auto database = args.take(QStringLiteral("--database")))
        request.databaseName = *database;
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    AccountSetIndex index(*m_index);
    const NextYear::Outcome outcome =
        NextYear(*m_db, m_session, *m_directory, index).create(request);
    if (outcome.result != NextYear::Result::Created) {
        m_err << outcome.message() << '\n';
        return 1;
    }
    // The year shown is the current set's start year plus one, and the names are shown trimmed.
    m_out << QStringLiteral("已生成下年账套“%1” (数据库名称 %2, %3 年): ")
                 .arg(request.name.trimmed(), request.databaseName.trimmed())
                 .arg(m_session.accountSet.startYear + 1)
          << outcome.message() << '\n';
    return 0;
}

// Takes one positional file name. The import saves either every voucher or none.
int Cli::importVouchers(ArgList &args) {
    const auto path = args.takePositional();
    if (!path || !args.leftover().isEmpty())
        return usage(path ? args.leftover() : QStringLiteral("缺少文件名"));
    const SheetReadResult read = VoucherImport::readFile(*path);
    // A file that cannot be read as a sheet is refused before the books are touched.
    if (!read.sheet) {
        m_err << read.error << '\n';
        return 1;
    }
    const VoucherImport::Outcome outcome = VoucherImport(*m_db, m_session).run(*read.sheet);
    // Every error is listed first, then one line saying nothing was saved.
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

// Reads the set without logging in, so it works on books a login would refuse. `--head` is parsed
// before the set is checked, so a malformed head is a usage error even without `--set`.
int Cli::verify(ArgList &args) {
    const std::optional<QString> headText = args.take(QStringLiteral("--head"));
    if (!args.leftover().isEmpty())
        return usage(args.leftover());
    std::optional<OperationLogHead> anchor;
    if (headText) {
        anchor = OperationLogHead::parse(*headText);
        if (!anchor)
            return usage(QStringLiteral("--head 应为 条数:哈希, 如 verify 打印的链头"));
    }
    if (m_setName.isEmpty())
        return usage(QStringLiteral("verify 需要 --set"));
    // No login: the check reads the file as it is and changes nothing, even a damaged one.
    const auto info = AccountSetIndex(m_server ? m_server->index() : *m_index).find(m_setName);
    if (!info) {
        m_err << QStringLiteral("没有账套“%1”").arg(m_setName) << '\n';
        return 1;
    }
    // The witness file lives in the data root and keeps the chain heads seen on this machine. The
    // key separates local databases from server schemas.
    ChainWitness witness(ChainWitness::pathIn(m_directory->root()));
    // Builds one `CliVerify` for the chosen index, with the witness key and the optional anchor,
    // and returns it by value for a single `run`.
    const auto checker = [&](Database &index, const QString &key) {
        CliVerify verify(m_out, m_err, index);
        verify.setWitness(witness, key);
        if (anchor)
            verify.setAnchor(*anchor);
        return verify;
    };
    if (m_server) {
        // The server keeps its files whole itself; what is checked is that the set is there
        // with this program's tables (opening throws a clear text when not), and its records.
        const auto books = m_server->open(*info);
        // `locate` fills only the server schema of a fresh `Session`, which is then used for the
        // witness key.
        Session located;
        m_server->locate(*info, located);
        return checker(m_server->index(), ChainWitness::serverKey(located.serverSchema))
            .run(*books, info->startYear);
    }
    // Locally the file is checked by its path, not through an opened session.
    return checker(*m_index, ChainWitness::localKey(info->databaseName))
        .run(m_directory->accountSetPath(info->databaseName), info->startYear);
}

// By default `--lines` is 10000 and `--seed` is 1. A non-number such as `--lines ten`, a count
// below 1, a missing `--name` or any leftover word gives a usage error.
int Cli::demo(ArgList &args) {
    const QString name = args.take(QStringLiteral("--name")).value_or(QString());
    const bool replaceLeftover = args.flag(QStringLiteral("--replace-leftover"));
    const QString bankStatement = args.take(QStringLiteral("--bank-statement")).value_or(QString());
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
    // A name that is not a plain file name gets the database name "demo" followed by its `qHash`,
    // so the same name always maps to the same database name.
    const QString database =
        AccountSetCreator::isPlainFileName(name) ? name : QStringLiteral("demo%1").arg(qHash(name));
    // The demo set starts in the current calendar year at period 1, with code length 4 and a fixed
    // company name.
    const int year = Clock::today().year();
    AccountSetIndex index(*m_index);
    QElapsedTimer timer;
    timer.start();
    // The books are filled before they are listed: a demo that fails or is killed leaves
    // nothing in the list.
    const auto fill = [&](Database &books, const AccountSetInfo &info) {
        // The filling session is built by hand rather than by login: the set's info plus the
        // administrator from the template with `Auditor` permission.
        Session session;
        session.accountSet = info;
        session.user = {accountSetTemplate::kAdministratorNumber,
                        accountSetTemplate::kAdministratorName, Permission::Auditor};
        DemoBooks(books, session).fill(lines, seed);
        // The demo bank statement is written for account 1002 from the same seed. A problem is
        // thrown as a `DatabaseError` so the fill fails instead of returning normally.
        if (!bankStatement.isEmpty()) {
            const QString problem = bank::writeDemoStatement(books, session, QStringLiteral("1002"),
                                                             bankStatement, seed);
            if (!problem.isEmpty())
                throw DatabaseError(problem);
        }
    };
    const auto created =
        AccountSetCreator(*m_directory, index)
            .create({name, database, QStringLiteral("演示公司"), QString::number(year),
                     QStringLiteral("1"), QStringLiteral("4")},
                    fill, replaceLeftover);
    if (created != AccountSetCreator::Result::Created) {
        m_err << AccountSetCreator::message(created) << '\n';
        if (created == AccountSetCreator::Result::LeftoverFile)
            m_err << QStringLiteral("要替换它, 请加 --replace-leftover") << '\n';
        return 1;
    }
    // The line count is printed as approximate ("约"), because it repeats the requested `--lines`
    // and not a count taken from the books.
    m_out << QStringLiteral("演示账套“%1”已建立: 约 %2 行凭证, 用时 %3 秒")
                 .arg(name)
                 .arg(lines)
                 .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
          << '\n';
    return 0;
}
