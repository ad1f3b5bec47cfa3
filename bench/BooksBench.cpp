// SPDX-License-Identifier: GPL-3.0-or-later
// Builds demo books of several sizes the way `qorvan-cli demo` does and times what operators
// wait for on them: opening the account set, a voucher, the ledgers, closing a month, the
// statements and the overview, with the peak memory. Each size is built by one child process
// and measured by another, so the peak memory reported is that of the measuring process alone.
// Usage: qorvan-books-bench [--sizes 10k,100k,1M] [--runs 5] [--seed 1] [--no-ledger]
//                           [--dir DIR]

#include "LedgerJournal.h"
#include "Measure.h"

#include "app/Clock.h"
#include "app/DataDirectory.h"
#include "app/Session.h"
#include "cli/DemoBooks.h"
#include "data/AccountSetTemplate.h"
#include "data/BooksIntegrity.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Journal.h"
#include "ledgers/JournalWindow.h"
#include "ledgers/ReportTableModel.h"
#include "ledgers/SummaryTable.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "login/LoginService.h"
#include "login/ServerBooks.h"
#include "overview/OverviewWindow.h"
#include "overview/YearOverview.h"
#include "partners/Aging.h"
#include "periodend/CurrentPeriod.h"
#include "periodend/PeriodClosing.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"
#include "ui/MessageBoxMessages.h"
#include "ui/QtFileDialogs.h"
#include "voucher/VoucherStore.h"
#include "voucher/VoucherWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// The process environment, handed unchanged by runMeasured to the program it spawns through
// posix_spawn.
extern char **environ;

namespace {

// build creates the set under this name and measureOpening logs in to it by the same name, so the
// two child processes agree on the books without passing the name between them.
const QString kSetName = QStringLiteral("演示");
const QString kDatabaseName = QStringLiteral("demo");

// Printed on --help to stdout with status 0, and to stderr with status 2 when parse rejects the
// arguments.
const char kUsage[] =
    "usage: qorvan-books-bench [--sizes 10k,100k,1M] [--runs N] [--seed S] [--no-ledger]\n"
    "                          [--dir DIR] [--server URI]\n"
    "  --sizes   voucher line counts to build and measure (k and M suffixes; default all three)\n"
    "  --runs    runs per operation, the median is reported (default 5; at most 3 for the\n"
    "            slow ones: reading the whole journal and ledger-cli)\n"
    "  --seed    seed of the demo books (default 1, as qorvan-cli demo)\n"
    "  --no-ledger  skip the ledger-cli comparison\n"
    "  --dir     where the temporary data directories go (default the system temp dir)\n"
    "  --server  measure the books uploaded to this PostgreSQL server (a libpq URI); the\n"
    "            bench's set there is replaced at the start and removed at the end\n";

// Filled by parse in the parent, and partly again in main for the measuring child: there only
// runs, ledger and server are read back from the child's arguments.
struct Options {
    // The defaults are replaced as a whole, not added to, as soon as --sizes is given.
    QList<int> sizes{10000, 100000, 1000000};
    int runs = 5;
    unsigned seed = 1;
    bool ledger = true;
    QString dir;
    // Empty means the local file is measured; when set, build uploads the books and measure logs
    // in through ServerBooks.
    QString server; // a PostgreSQL server's URI, when the books are measured there
};

// The bench's own set on a server, so that a run never touches a company's books there.
const QString kServerDatabaseName = QStringLiteral("qorvan-bench");

// Called by build before each upload and by measure once the measuring is done, so a failed or
// interrupted run is cleared at the next run's start.
void removeFromServer(const QString &uri) {
    ServerBooks server(uri);
    // Only the bench's own set: a company's set of the same name stays, and then the upload
    // refuses to run.
    server.index().exec(QStringLiteral("delete from 账套 where 数据库名称=?"),
                        {kServerDatabaseName});
    // Cascade drops the set's tables with its schema; the name is quoted because it comes from
    // schema::serverSchemaOf and carries a hyphen.
    server.index().exec(
        QStringLiteral("drop schema if exists %1 cascade")
            .arg(Database::quotedIdentifier(schema::serverSchemaOf(kServerDatabaseName))));
}

// One measured figure, as the child processes hand them to the parent.
struct Figure {
    // Matches the keys passed to record, which is how printTable finds a figure's value for each
    // size.
    const char *key;
    const char *label;
    const char *unit;
    // A figure is judged against its target only when its value at 1,000,000 lines is strictly
    // below it, and only if 1M is one of the sizes run.
    double target; // at 1M lines; 0 when there is none
};

// Sets the row order of the final table; rows that no size recorded, such as upload without
// --server, are left out.
const Figure kFigures[] = {
    {"build", "build the demo books", "s", 60},
    {"upload", "upload them to the server (with --server)", "s", 0},
    {"open", "open the account set (login, open, period state)", "ms", 0},
    {"openDatabase", "  of which the database and the period state", "ms", 0},
    {"voucherWindow", "open the voucher window", "ms", 50},
    {"loadVoucher", "load a voucher (VoucherStore)", "ms", 50},
    {"showVoucher", "show a voucher in the window", "ms", 50},
    {"balanceTable", "balance table, all levels, periods 1-12", "ms", 500},
    {"ledgerBal", "ledger-cli `bal` on the same books", "ms", 0},
    {"ledgerPeak", "ledger-cli peak memory", "MB", 0},
    // The target was set for a level-1 account with about 140,000 lines; the demo books' busiest
    // has that many in half a year.
    {"detailLedger", "detail ledger of the busiest level-1 account (1-12)", "ms", 0},
    {"detailLedgerHalf", "  the same, periods 1-6 (about 140,000 lines at 1M)", "ms", 1000},
    {"aging", "aging of 1122 as of the year end, by customer", "ms", 1000},
    {"agingBaseline", "  a bare count of the same lines", "ms", 0},
    {"journalFirst", "journal of all lines: first screen", "ms", 3000},
    {"journalAll", "journal of all lines: every line read", "ms", 0},
    {"summaryAccount", "summary table by account, periods 7-9", "ms", 1000},
    {"summaryProject", "summary table by main project, periods 7-9", "ms", 1000},
    {"close", "close a month (November)", "ms", 1000},
    {"balanceSheet", "balance sheet", "ms", 300},
    {"incomeStatement", "income statement", "ms", 300},
    {"overviewWindow", "open the overview window, charts drawn", "ms", 1000},
    {"overviewFigures", "  of which the figures", "ms", 0},
    {"verify", "verify: the file, the operation log and the posted vouchers", "ms", 5000},
    {"peak", "peak memory of the measuring process (VmHWM)", "MB", 600},
};

// Takes the text by value because the suffix is chopped off a copy; for example "100k" gives
// factor 1000, then "100", then 100,000.
std::optional<int> parseSize(QString text) {
    int factor = 1;
    // k is accepted in either case, M only in upper case, so "2m" fails toInt and is rejected.
    if (text.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        factor = 1000;
    else if (text.endsWith(QLatin1Char('M')))
        factor = 1000000;
    if (factor != 1)
        text.chop(1);
    bool ok = false;
    const int value = text.toInt(&ok);
    // Caps every size at 100,000,000 lines and keeps value * factor within int: "100001k" is
    // refused because 100001 > 100000000 / 1000.
    if (!ok || value < 1 || value > 100000000 / factor)
        return std::nullopt;
    return value * factor;
}

// Inverse of parseSize for headings: 1000000 gives "1M", 100000 gives "100k", 2500000 gives
// "2500k", 1500 stays "1500".
QString sizeName(int lines) {
    if (lines % 1000000 == 0)
        return QStringLiteral("%1M").arg(lines / 1000000);
    if (lines % 1000 == 0)
        return QStringLiteral("%1k").arg(lines / 1000);
    return QString::number(lines);
}

// Appends a "key<TAB>value" line for the parent; each child adds its own figures.
void record(const QString &path, const char *key, double value) {
    // Opened afresh for each figure in append mode, so the build child's lines come first and the
    // measuring child's follow in the same file.
    QFile file(path);
    // The thrown error reaches main's catch of std::exception and the child exits with status 1.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Three decimals keep sub-millisecond medians readable; readResults splits the line on the tab
    // again.
    file.write(QByteArray(key) + '\t' + QByteArray::number(value, 'f', 3) + '\n');
}

// Pads the label to 52 columns so the values line up; the flush keeps this child's lines in order
// with the parent's output on the forwarded channel.
void print(const char *what, double ms, const QString &note = {}) {
    std::printf("  %-52s %10.1f ms  %s\n", what, ms, qPrintable(note));
    std::fflush(stdout);
}

// Counted for the whole measuring process; measure turns any failure into status 3 after all
// figures have been taken.
int failures = 0;

// A failed check is printed and counted but never stops the run, so later figures are still
// recorded.
void check(bool ok, const QString &what) {
    if (!ok) {
        ++failures;
        std::printf("  CHECK FAILED: %s\n", qPrintable(what));
        std::fflush(stdout);
    }
}

// The first child: demo books as `qorvan-cli demo --name 演示 --lines N --seed S` makes them.
int build(const QString &root, int lines, unsigned seed, const QString &results,
          const QString &serverUri) {
    // Timed from opening the index, so the build figure includes creating the account set, not
    // only filling it.
    QElapsedTimer timer;
    timer.start();
    DataDirectory directory(root);
    auto index = schema::openIndex(directory.indexPath());
    accountSetTemplate::ensure(directory.templatePath());
    AccountSetIndex accountSets(*index);
    // Starts the set in the current year taken from Clock::today(), so the demo dates fall in
    // whatever year the bench runs.
    const auto created = AccountSetCreator(directory, accountSets)
                             .create({kSetName, kDatabaseName, QStringLiteral("演示公司"),
                                      QString::number(Clock::today().year()), QStringLiteral("1"),
                                      QStringLiteral("4")});
    // An existing set of the same name also stops the build, which is why each size gets a fresh
    // temporary directory.
    if (created != AccountSetCreator::Result::Created) {
        std::printf("%s\n", qPrintable(AccountSetCreator::message(created)));
        return 1;
    }
    Session session;
    session.accountSet = *accountSets.find(kSetName);
    session.databasePath = directory.accountSetPath(kDatabaseName);
    // As the administrator with Auditor permission, the user the demo fill writes its vouchers
    // for.
    session.user = {accountSetTemplate::kAdministratorNumber,
                    accountSetTemplate::kAdministratorName, Permission::Auditor};
    auto db = schema::openAccountSet(session.databasePath);
    DemoBooks(*db, session).fill(lines, seed);
    const double seconds = double(timer.elapsed()) / 1000;
    // The lines written are counted from the table, not taken from the requested size, and are the
    // count the table's figures really stand for.
    const int written = db->scalar(QStringLiteral("select count(*) from 凭证")).toInt();
    std::printf("  built demo books: %d voucher lines in %.1f s (seed %u, peak memory %.0f MB)\n",
                written, seconds, seed, memoryMb().peak);
    std::fflush(stdout);
    record(results, "build", seconds);
    record(results, "lines", written);
    // The upload is timed separately from the build; the old bench set is removed first, outside
    // that timing.
    if (!serverUri.isEmpty()) {
        removeFromServer(serverUri);
        timer.restart();
        AccountSetInfo info = session.accountSet;
        // Only the copy's database name is changed, so the server set is the bench's own and never
        // a company's of the demo name.
        info.databaseName = kServerDatabaseName;
        const auto uploaded = ServerBooks(serverUri).upload(info, QString(), *db);
        if (uploaded != ServerBooks::UploadResult::Uploaded) {
            std::printf("  %s\n", qPrintable(ServerBooks::message(uploaded)));
            return 1;
        }
        const double upload = double(timer.elapsed()) / 1000;
        std::printf("  uploaded to the server in %.1f s\n", upload);
        record(results, "upload", upload);
    }
    return 0;
}

void compareWithLedger(Database &db, const Session &session, const QString &root, int runs,
                       const QString &results) {
    // ledger-cli is looked up on PATH; without it the comparison only prints a note and records
    // nothing, leaving its rows out of the table.
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (ledger.isEmpty()) {
        std::printf("  ledger-cli is not installed: its comparison is skipped "
                    "(apt-get install ledger)\n");
        return;
    }
    const QString file = root + QStringLiteral("/books.ledger");
    QElapsedTimer timer;
    timer.start();
    // The journal is written once, untimed against ledger, from the same database the other
    // figures are taken on.
    const LedgerJournalSize size = writeLedgerJournal(db, session.accountSet.startYear, file);
    std::printf("  wrote the ledger journal: %d transactions, %d postings in %.1f s\n",
                size.transactions, size.postings, double(timer.elapsed()) / 1000);
    QByteArray output;
    int exitCode = 0;
    std::vector<double> times;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        // Runs ledger through this program's --measured mode in a fresh process, so the peak
        // memory reported is ledger's own and not this child's.
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--measured"), ledger, QStringLiteral("-f"), file,
                       QStringLiteral("bal")});
        process.waitForFinished(-1);
        // A crash counts as status -1, so the check below fails rather than reading a stale
        // status.
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        output = process.readAllStandardOutput();
        // Only the last stderr line carries the figures; earlier lines are ledger's own messages.
        const QList<QByteArray> figures =
            process.readAllStandardError().trimmed().split('\n').last().split(' ');
        if (figures.size() == 3 && figures[0] == "measured") {
            // Nanoseconds to milliseconds, and ru_maxrss in kilobytes to megabytes: 262144 KB
            // gives 256 MB.
            times.push_back(figures[1].toDouble() / 1e6);
            // The largest peak over the runs is kept, while the time reported is the median.
            peak = std::max(peak, figures[2].toDouble() / 1024);
        } else {
            exitCode = -1;
        }
    }
    // Every transaction balances, so the grand total, ledger's last line, is zero.
    const QByteArray total = output.trimmed().split('\n').last().trimmed();
    // Both the output and the status come from the last run only.
    check(exitCode == 0 && total == "0", QStringLiteral("ledger bal ends with %1, status %2")
                                             .arg(QString::fromUtf8(total))
                                             .arg(exitCode));
    const double ms = median(times);
    print("ledger-cli `bal` on the same books", ms,
          QStringLiteral("peak memory %1 MB").arg(peak, 0, 'f', 0));
    record(results, "ledgerBal", ms);
    record(results, "ledgerPeak", peak);
}

// The books the second child measures, and how.
struct Bench {
    // All members are references to objects owned by measure, so a Bench must not outlive that
    // call.
    Database &db;
    Session &session; // the windows take it as the main window hands it on
    MessageBoxMessages &messages;
    QtFileDialogs &dialogs;
    const QString &results; // where the figures go
    int runs;
    // min(runs, 3), used for the measurements that read every line: the whole journal, ledger-cli
    // and verify.
    int slowRuns;
};

struct OpenedBooks {
    std::unique_ptr<Database> db;
    Session session;
};

// As the login window and the main window do it; the login's password check is slow on
// purpose (Argon2id), so the database work is also shown on its own.
OpenedBooks measureOpening(const DataDirectory &directory, Database &index, ServerBooks *server,
                           int runs, const QString &results) {
    // Every opened database is kept rather than dropped inside the timed call, so closing one
    // never falls into the next run's time; all but the last are released when the function
    // returns.
    std::vector<std::unique_ptr<Database>> opened;
    Session session;
    // The session is reset before each login so that no period state from the previous run carries
    // over.
    auto login = [&] {
        session = Session();
        // An empty password, with server selection on only when a ServerBooks was given.
        const auto result = LoginService(directory, index, server)
                                .login(kSetName, accountSetTemplate::kAdministratorName, QString(),
                                       session, server != nullptr);
        // A refused login throws, which ends the child through main's catch with status 1.
        if (result != LoginService::Result::LoggedIn)
            throw std::runtime_error("login refused");
    };
    // Fills in the closed and current periods from the books themselves, as opening the main
    // window needs them.
    auto open = [&] {
        opened.push_back(schema::openSessionBooks(session));
        const PeriodState state = derivePeriodState(*opened.back(), session.accountSet.startPeriod);
        session.maxClosedPeriod = state.maxClosedPeriod;
        session.currentPeriod = state.currentPeriod;
    };
    double ms = medianMs(
        [&] {
            login();
            open();
        },
        runs);
    print("open the account set (login, open, period state)", ms,
          QStringLiteral("current period %1").arg(session.currentPeriod));
    record(results, "open", ms);
    // Runs open alone on the session the last login left, so the login's share is the first figure
    // minus this one.
    ms = medianMs(open, runs);
    print("  of which opening the database and the period state", ms);
    record(results, "openDatabase", ms);
    // Hands on the database opened last together with the session that opened it.
    return {std::move(opened.back()), session};
}

void measureVoucher(const Bench &bench) {
    VoucherStore store(bench.db, bench.session);
    const int month = bench.session.currentPeriod;
    // Takes a voucher halfway through the current month: a last number of 801 gives 400, and a
    // month with none gives 1 / 2 = 0, raised to 1.
    const VoucherKey key{std::max(1, store.lastNumber(month).value_or(1) / 2), month};
    std::optional<Voucher> voucher;
    double ms = medianMs([&] { voucher = store.load(key); }, bench.runs);
    print("load a voucher (VoucherStore)", ms,
          QStringLiteral("voucher %1 of month %2").arg(key.number).arg(month));
    check(voucher.has_value(), QStringLiteral("voucher %1 not loaded").arg(key.number));
    record(bench.results, "loadVoucher", ms);
    ms = medianMs(
        [&] { VoucherWindow window(bench.session, bench.db, bench.messages, bench.dialogs); },
        bench.runs);
    print("open the voucher window", ms);
    record(bench.results, "voucherWindow", ms);
    VoucherWindow window(bench.session, bench.db, bench.messages, bench.dialogs);
    // With no voucher loaded an invalid date is passed; the failed check above has already been
    // counted.
    const QDate date = voucher ? voucher->date : QDate();
    ms = medianMs([&] { window.showVoucher(date, key.number); }, bench.runs);
    print("show a voucher in the window", ms);
    record(bench.results, "showVoucher", ms);
}

std::vector<BalanceTable::Line> measureBalanceTable(const Bench &bench) {
    std::vector<BalanceTable::Line> balances;
    // Empty conditions, all levels, periods 1 to 12; the lines are returned for the
    // closing-balance checks of the detail ledger and the aging.
    const double ms =
        medianMs([&] { balances = BalanceTable(bench.db, bench.session).fill({}, true, 1, 12); },
                 bench.runs);
    print("balance table, all levels, periods 1-12", ms,
          QStringLiteral("%1 accounts").arg(balances.size()));
    record(bench.results, "balanceTable", ms);
    return balances;
}

// The busiest level-1 account by voucher lines, its closing balance checked against the
// balance table's.
// Saving a new voucher of the current period (deleted again, untimed), and the part of a
// save the operation log takes: the lines read back, the last hash read, the entry written.
void measureSaving(const Bench &bench) {
    // Each run saves under the month's next number and removes the voucher again, so the books end
    // as they began and the number is free for the next run.
    VoucherStore store(bench.db, bench.session);
    const int month = bench.session.currentPeriod;
    Voucher voucher;
    // Dated the 1st of the current period, so the save falls in an open period.
    voucher.date = QDate(bench.session.accountSet.startYear, month, 1);
    VoucherLine debit;
    debit.summary = QStringLiteral("提取备用金");
    debit.accountCode = QStringLiteral("1001");
    debit.debit = Money::fromCents(12345);
    // The credit line copies the debit's summary and amount, so the voucher balances at 123.45 on
    // each side, 1001 against 1002.
    VoucherLine credit = debit;
    credit.accountCode = QStringLiteral("1002");
    credit.debit.reset();
    credit.credit = Money::fromCents(12345);
    voucher.lines = {debit, credit};
    std::vector<double> times;
    for (int run = 0; run < bench.runs; ++run) {
        voucher.number = store.nextNumber(month);
        QElapsedTimer timer;
        timer.start();
        const VoucherStore::SaveOutcome outcome = store.save(voucher);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        check(outcome.result == VoucherStore::SaveResult::Saved,
              QStringLiteral("saving refused: %1").arg(VoucherStore::message(outcome.result)));
        store.remove(voucher.key());
    }
    double ms = median(times);
    print("save a voucher", ms, QStringLiteral("month %1").arg(month));
    record(bench.results, "saveVoucher", ms);
    // The log entry is timed for the month's last voucher; with none, number 1 is used.
    const VoucherKey key{store.lastNumber(month).value_or(1), month};
    ms = medianMs(
        [&] {
            // The entry is written inside a Transaction that lives only for this call and is not
            // committed here.
            Transaction rolledBack(bench.db);
            OperationLog::append(bench.db, bench.session.user, QStringLiteral("保存凭证"),
                                 OperationLog::voucherName(key.number, month),
                                 OperationLog::voucherLinesText(bench.db,
                                                                bench.session.accountSet.startYear,
                                                                key.number, month));
        },
        bench.runs);
    print("  of which the operation log entry", ms);
    record(bench.results, "saveVoucherLog", ms);
}

void measureDetailLedger(const Bench &bench, const std::vector<BalanceTable::Line> &balances) {
    Database &db = bench.db;
    const Session &session = bench.session;
    // Groups the lines by their level-1 prefix, whose length comes from the account set; ties on
    // count go to the lower code, so the choice is the same on every run.
    const QString busiest =
        db.scalar(QStringLiteral("select substr(科目编码, 1, ?) as code from 凭证 group by code "
                                 "order by count(*) desc, code limit 1"),
                  {session.accountSet.level1CodeLength})
            .toString();
    QueryConditions account(QueryConditions::codeFields());
    // Matches the prefix and all its subaccounts, the same level-1 account the query above
    // counted.
    account.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), busiest});
    const QueryConditions::Sql accountSql = account.sql();
    std::vector<DetailLedger::Line> ledgerLines;
    double ms = medianMs([&] { ledgerLines = DetailLedger(db, session).fill(accountSql, 1, 12); },
                         bench.runs);
    print("detail ledger of the busiest level-1 account (1-12)", ms,
          QStringLiteral("%1: %2 lines").arg(busiest).arg(ledgerLines.size()));
    record(bench.results, "detailLedger", ms);
    // The ledger's last running balance must equal the balance table's closing balance for that
    // code, including both being empty.
    for (const BalanceTable::Line &line : balances) {
        if (line.code == busiest && !ledgerLines.empty())
            check(line.closing.has_value() == ledgerLines.back().balance.has_value() &&
                      line.closing.value_or(Money()) ==
                          ledgerLines.back().balance.value_or(Money()),
                  QStringLiteral("closing balance of %1 differs: balance table %2, detail "
                                 "ledger %3")
                      .arg(busiest, BalanceTable::cellText(line, 6),
                           DetailLedger::cellText(ledgerLines.back(), 6)));
    }
    // The demo books' busiest account has about twice the lines the target was set for; half
    // the year gives a ledger of that size.
    ms = medianMs([&] { ledgerLines = DetailLedger(db, session).fill(accountSql, 1, 6); },
                  bench.runs);
    print("  the same, periods 1-6", ms, QStringLiteral("%1 lines").arg(ledgerLines.size()));
    record(bench.results, "detailLedgerHalf", ms);
}

// The aging of the customers against a bare count of the lines it reads: the ratio is what
// the matching and the grouping cost over reading the rows at all.
void measureAging(const Bench &bench, const std::vector<BalanceTable::Line> &balances) {
    // Customers under 1122 only, aged as of 31 December of the set's start year.
    const PartnerScope scope{{QStringLiteral("1122")}};
    const QDate yearEnd(bench.session.accountSet.startYear, 12, 31);
    AgingReport report;
    const double ms = medianMs(
        [&] { report = Aging(bench.db, bench.session).compute(scope, yearEnd); }, bench.runs);
    QVariantList values;
    // Builds the same scope's condition and bound values, so the count below reads exactly the
    // lines the aging reads.
    const QString where = scope.sql(values);
    qint64 lines = 0;
    const double baseMs = medianMs(
        [&] {
            lines =
                bench.db.scalar(QStringLiteral("select count(*) from 凭证 where ") + where, values)
                    .toLongLong();
        },
        bench.runs);
    print("aging of 1122 as of the year end, by customer", ms,
          QStringLiteral("%1 customers, %2 lines, %3x the count")
              .arg(report.rows.size())
              .arg(lines)
              .arg(baseMs > 0 ? ms / baseMs : 0.0, 0, 'f', 1));
    print("  a bare count of the same lines", baseMs);
    record(bench.results, "aging", ms);
    record(bench.results, "agingBaseline", baseMs);
    // The aging's net must equal 1122's closing balance in the balance table, an empty balance
    // counting as zero.
    for (const BalanceTable::Line &line : balances) {
        if (line.code == QStringLiteral("1122"))
            check(line.closing.value_or(Money()) == report.net(),
                  QStringLiteral("aging of 1122 gives %1, the balance table %2")
                      .arg(report.net().groupedText(), BalanceTable::cellText(line, 6)));
    }
}

// The journal as its window shows it: the count, the query, the first batch read as the
// view paints it; then every line read.
void measureJournal(const Bench &bench, int lineCount) {
    Database &db = bench.db;
    // The window itself supplies the view the model is shown in and the model to restore
    // afterwards.
    JournalWindow window(bench.session, db, bench.messages, bench.dialogs);
    auto *view = window.findChild<QTableView *>();
    QueryConditions all(QueryConditions::voucherFields());
    // Number > 0 selects every voucher line, so the count is checked against the table's full
    // count.
    all.add({QStringLiteral("凭证编号"), QStringLiteral(">"), QStringLiteral("0")});
    const auto sql = all.sql();
    Journal journal(db);
    double ms = medianMs(
        [&] {
            const int total = journal.count(sql);
            QHash<int, QString> widest;
            // Widest texts are gathered only up to the Journal's limit, as the window does; above
            // it the columns are sized without them.
            if (total <= Journal::kWidestMeasuredLines)
                widest = journal.widestTexts(sql);
            auto cursor = journal.open(sql);
            std::vector<Journal::Line> read;
            std::vector<Journal::Line> staged;
            ReportTableModel model(Journal::titles());
            // The model knows the total row count up front and asks for rows on demand; cell text
            // is read from the rows fetched so far.
            model.setRowsReadOnDemand(
                total,
                [&](int row, int column) {
                    return Journal::cellText(read[row], row + 1, column, cursor->names());
                },
                {[&] {
                     // Fetches 2000 lines into a staging vector; the second callback then appends
                     // them, so a batch reaches the rows only once the model accepts it.
                     staged = cursor->next(2000);
                     return int(staged.size());
                 },
                 [&] { read.insert(read.end(), staged.begin(), staged.end()); },
                 [&] { return !cursor->atEnd(); }},
                std::move(widest));
            // The model lives only for this call, so the window's own model is set back before it
            // goes out of scope and the view never keeps a pointer to it.
            view->setModel(&model);
            window.show();
            // grab paints the view, which makes the model fetch the rows the first screen needs.
            view->grab();
            view->setModel(window.model());
        },
        bench.runs);
    print("journal of all lines: first screen", ms);
    record(bench.results, "journalFirst", ms);
    // Part of the first screen up to Journal::kWidestMeasuredLines lines: the widest amounts.
    ms = medianMs([&] { journal.widestTexts(sql); }, bench.runs);
    print("journal of all lines: widest texts", ms);
    std::size_t count = 0;
    // Reads every line in one call, hence the fewer runs.
    ms = medianMs([&] { count = journal.lines(sql).size(); }, bench.slowRuns);
    print("journal of all lines: every line read", ms, QStringLiteral("%1 lines").arg(count));
    // The count comes from measure's count of the 凭证 table, so a missing or doubled line shows up
    // here.
    check(int(count) == lineCount,
          QStringLiteral("journal lists %1 of %2 lines").arg(count).arg(lineCount));
    record(bench.results, "journalAll", ms);
}

void measureSummary(const Bench &bench, const char *key, const char *what, const QString &field) {
    QueryConditions conditions(QueryConditions::codeFields());
    // Every code compares >= '0', so the condition keeps all lines while going through the same
    // filtering path as an operator's query.
    conditions.add({field, QStringLiteral(">="), QStringLiteral("0")});
    SummaryTable::Result result;
    const double time = medianMs(
        [&] { result = SummaryTable(bench.db, bench.session).fill(conditions, 7, 9); }, bench.runs);
    print(what, time, QStringLiteral("%1 >= '0': %2 groups").arg(field).arg(result.lines.size()));
    record(bench.results, key, time);
}

// December, the current period of the demo books, is the year end and is not closed, so
// November is reopened and closed again; each run ends with it closed, as the books were.
// Only the closing is timed.
void measureClosing(const Bench &bench) {
    Database &db = bench.db;
    const Session &session = bench.session;
    // At the year end the current period is December: closing becomes 11 with 10 closed, reopening
    // becomes 12 with 11 closed, and each run first reopens November, then closes it.
    const bool yearEnd = session.isYearEnd();
    Session closing = session;
    closing.currentPeriod = yearEnd ? session.currentPeriod - 1 : session.currentPeriod;
    closing.maxClosedPeriod = closing.currentPeriod - 1;
    Session reopening = closing;
    reopening.currentPeriod = closing.currentPeriod + 1;
    reopening.maxClosedPeriod = closing.currentPeriod;
    const QString totalsSql =
        QStringLiteral("select count(*) || ' ' || coalesce(sum(借方合计), 0) || ' ' || "
                       "coalesce(sum(贷方合计), 0) "
                       "from 结账");
    const QString before = db.scalar(totalsSql).toString();
    std::vector<double> times;
    // Away from the year end, say current period 5, the first run closes period 5 directly and
    // later runs reopen it first.
    for (int run = 0; run < bench.runs; ++run) {
        if (yearEnd || run > 0)
            PeriodClosing(db, reopening).cancel();
        QElapsedTimer timer;
        timer.start();
        const PeriodClosing::Result result = PeriodClosing(db, closing).close();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        check(result == PeriodClosing::Result::Closed,
              QStringLiteral("closing refused: %1").arg(PeriodClosing::message(result)));
    }
    // Away from the year end the month closed by the last run is reopened, so the books are left
    // in the state they were opened in.
    if (!yearEnd)
        PeriodClosing(db, reopening).cancel();
    // The count and the debit and credit sums of the closing records must come back unchanged
    // after all the closing and reopening.
    check(db.scalar(totalsSql).toString() == before,
          QStringLiteral("closing and reopening changed the period totals"));
    const double ms = median(times);
    print("close a month", ms, QStringLiteral("period %1").arg(closing.currentPeriod));
    record(bench.results, "close", ms);
}

StatementEngine::Result measureStatement(const Bench &bench, const char *key, const char *what,
                                         StatementKind kind) {
    StatementEngine::Result result;
    const double time = medianMs(
        [&] {
            // The layout is loaded inside the timed call, as each opening of a statement does.
            const auto layout = StatementLayoutStore(bench.db).load(kind);
            result = StatementEngine(bench.db, bench.session)
                         .compute(kind, bench.session.currentPeriod, layout);
        },
        bench.runs);
    // For the balance sheet, measure checks the message for the balanced wording.
    print(what, time,
          QStringLiteral("period %1: %2").arg(bench.session.currentPeriod).arg(result.message));
    record(bench.results, key, time);
    return result;
}

// 经营概况 as the menu opens it: the year's figures, the charts laid out and drawn. The year's
// profit is checked against the income statement's net profit to date.
void measureOverview(const Bench &bench, const StatementEngine::Result &income) {
    const Session &session = bench.session;
    double ms = medianMs(
        [&] {
            // Built and destroyed in each run; processEvents lets the layout and the charts'
            // pending events run before grab paints the window.
            OverviewWindow window(bench.db, session, bench.messages, bench.dialogs);
            window.show();
            QCoreApplication::processEvents();
            window.grab();
        },
        bench.runs);
    print("open the overview window, charts drawn", ms);
    record(bench.results, "overviewWindow", ms);
    YearOverview::Result overview;
    ms =
        medianMs([&] { overview = YearOverview(bench.db, session).compute(session.currentPeriod); },
                 bench.runs);
    print("  of which the figures", ms,
          QStringLiteral("months %1-%2")
              .arg(session.accountSet.startPeriod)
              .arg(session.currentPeriod));
    record(bench.results, "overviewFigures", ms);
    QString netProfit;
    // The net-profit row is found by its leading label, and the year-to-date amount is read from
    // its fourth column.
    for (const QStringList &row : income.rows) {
        if (row.value(0).startsWith(QStringLiteral("四、净利润")))
            netProfit = row.value(3);
    }
    const Money::Parsed parsed = Money::parse(netProfit);
    // Fails when the text is absent or does not parse, as well as when the two amounts differ.
    check(parsed && *parsed.value == overview.total.profit(),
          QStringLiteral("overview profit %1, income statement %2")
              .arg(formatting::groupedAmount(overview.total.profit()), netProfit));
}

// The second child: every measurement on the books the first one built.
// What `qorvan-cli verify` does: the file's quick check (a file only), then the records.
void measureVerify(const Bench &bench) {
    QStringList problems;
    const double ms = medianMs(
        [&] {
            // The file's quick check applies to a local file only; on a server only the records
            // are checked.
            if (!bench.db.onServer()) {
                const DatabaseCheck::Result file = DatabaseCheck::quickCheck(bench.db.path());
                check(file.ok(), file.message());
            }
            // Verify reads all the books, so it runs slowRuns times.
            problems = booksIntegrity::problems(bench.db, bench.session.accountSet.startYear);
        },
        bench.slowRuns);
    check(problems.isEmpty(), booksIntegrity::message(problems));
    print("verify: the file, the operation log and the posted vouchers", ms);
    record(bench.results, "verify", ms);
}

int measure(const QString &root, const Options &options, const QString &results) {
    DataDirectory directory(root);
    auto index = schema::openIndex(directory.indexPath());
    // Stays empty without --server, and the login then opens the local file.
    std::unique_ptr<ServerBooks> server;
    if (!options.server.isEmpty())
        server = std::make_unique<ServerBooks>(options.server);
    OpenedBooks books = measureOpening(directory, *index, server.get(), options.runs, results);
    Database &db = *books.db;
    // Counted once here and used as the expected total by the journal check.
    const int lineCount = db.scalar(QStringLiteral("select count(*) from 凭证")).toInt();
    MessageBoxMessages messages;
    QtFileDialogs dialogs;
    const Bench bench{
        db, books.session, messages, dialogs, results, options.runs, std::min(options.runs, 3)};

    // The order matters: saving removes its own voucher, closing leaves the periods as they were,
    // the balance lines feed the detail ledger and aging checks, and the income statement feeds
    // the overview check.
    measureVoucher(bench);
    measureSaving(bench);
    const std::vector<BalanceTable::Line> balances = measureBalanceTable(bench);
    // Runs ledger slowRuns times, since each run reads the whole journal file.
    if (options.ledger)
        compareWithLedger(db, books.session, root, bench.slowRuns, results);
    measureDetailLedger(bench, balances);
    measureAging(bench, balances);
    measureJournal(bench, lineCount);
    measureSummary(bench, "summaryAccount", "summary table by account, periods 7-9",
                   QStringLiteral("科目编码"));
    measureSummary(bench, "summaryProject", "summary table by main project, periods 7-9",
                   QStringLiteral("主项目编码"));
    measureClosing(bench);
    const auto sheet =
        measureStatement(bench, "balanceSheet", "balance sheet", StatementKind::BalanceSheet);
    check(sheet.message == QStringLiteral("试算平衡"),
          QStringLiteral("balance sheet: %1").arg(sheet.message));
    const auto income = measureStatement(bench, "incomeStatement", "income statement",
                                         StatementKind::IncomeStatement);
    measureOverview(bench, income);
    measureVerify(bench);

    // Taken after every measurement, so it is the peak of the whole measuring process.
    const double peak = memoryMb().peak;
    std::printf("  peak memory of the measuring process (VmHWM): %.0f MB\n", peak);
    record(results, "peak", peak);
    if (server) {
        // The database is closed before its schema is dropped from the server.
        books.db.reset();
        removeFromServer(options.server);
    }
    // 3 tells the parent that figures were taken but some check failed.
    return failures == 0 ? 0 : 3;
}

// Runs this program again with `arguments`; its output goes straight to ours.
int runChild(const QStringList &arguments) {
    QProcess child;
    // The child prints straight to this terminal, so nothing of its output is captured here.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // A crash or a wait that fails counts as status 1, whatever the child's code.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return 1;
    return child.exitCode();
}

QMap<QString, double> readResults(const QString &path) {
    QMap<QString, double> values;
    QFile file(path);
    // A missing file, as after a failed build, gives an empty map and so "—" in every cell of that
    // size.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            // Lines without exactly one tab, such as the empty one after the last newline, are
            // skipped; a key written twice keeps the later value.
            if (parts.size() == 2)
                values.insert(QString::fromUtf8(parts[0]), parts[1].toDouble());
        }
    }
    return values;
}

QString figureText(const Figure &figure, const QMap<QString, double> &values) {
    if (!values.contains(QString::fromLatin1(figure.key)))
        return QStringLiteral("—");
    const double value = values.value(QString::fromLatin1(figure.key));
    // Seconds always get one decimal; other units drop the decimals from 100 on: 123.4 ms shows
    // "123 ms", 45.67 ms "45.7 ms", 61.2 s "61.2 s".
    const bool seconds = std::strcmp(figure.unit, "s") == 0;
    return QStringLiteral("%1 %2")
        .arg(value, 0, 'f', !seconds && value >= 100 ? 0 : 1)
        .arg(QString::fromLatin1(figure.unit));
}

void printTable(const QList<int> &sizes, const QList<QMap<QString, double>> &values) {
    QStringList header{QStringLiteral("operation")};
    for (int size : sizes)
        header << sizeName(size);
    header << QStringLiteral("target at 1M") << QStringLiteral("met");
    // Writes a Markdown table: the header, then one "---|" for each column.
    std::printf("\n| %s |\n|%s\n", qPrintable(header.join(QStringLiteral(" | "))),
                qPrintable(QStringLiteral("---|").repeated(header.size())));
    // The target is judged only on the 1M column; without 1M among the sizes the met column stays
    // empty.
    const int million = int(sizes.indexOf(1000000));
    for (const Figure &figure : kFigures) {
        QStringList cells{QString::fromLatin1(figure.label)};
        bool any = false;
        // The values hold one map per size in the order of sizes, as runAll appends them, so the
        // columns line up with the header.
        for (const auto &sizeValues : values) {
            cells << figureText(figure, sizeValues);
            any = any || sizeValues.contains(QString::fromLatin1(figure.key));
        }
        if (!any)
            continue;
        QString target = QStringLiteral("—");
        QString met;
        if (figure.target > 0) {
            target =
                QStringLiteral("< %1 %2").arg(figure.target).arg(QString::fromLatin1(figure.unit));
            // A missing 1M figure leaves met empty rather than "no".
            if (million >= 0 && values[million].contains(QString::fromLatin1(figure.key)))
                met = values[million].value(QString::fromLatin1(figure.key)) < figure.target
                          ? QStringLiteral("yes")
                          : QStringLiteral("**no**");
        }
        cells << target << met;
        std::printf("| %s |\n", qPrintable(cells.join(QStringLiteral(" | "))));
    }
}

std::optional<Options> parse(QStringList args) {
    Options options;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // The only option without a value; every other option takes the next word, and a missing
        // one rejects the whole command line.
        if (option == QStringLiteral("--no-ledger")) {
            options.ledger = false;
            continue;
        }
        if (args.isEmpty())
            return std::nullopt;
        const QString value = args.takeFirst();
        bool ok = true;
        if (option == QStringLiteral("--sizes")) {
            // The defaults are dropped first, so only the sizes listed are run.
            options.sizes.clear();
            for (const QString &part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const auto size = parseSize(part.trimmed());
                if (!size)
                    return std::nullopt;
                options.sizes << *size;
            }
            // A list of only commas, which SkipEmptyParts reduces to nothing, is rejected.
            ok = !options.sizes.isEmpty();
        } else if (option == QStringLiteral("--runs")) {
            options.runs = value.toInt(&ok);
            ok = ok && options.runs >= 1;
        } else if (option == QStringLiteral("--seed")) {
            options.seed = value.toUInt(&ok);
        } else if (option == QStringLiteral("--dir")) {
            options.dir = value;
        } else if (option == QStringLiteral("--server")) {
            options.server = value;
        } else {
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    return options;
}

int runAll(const Options &options) {
    // QDir::tempPath is the system temporary directory unless --dir is given.
    const QString base = options.dir.isEmpty() ? QDir::tempPath() : options.dir;
    std::printf("machine: %d cores; ledger-cli: %s\n", QThread::idealThreadCount(),
                !options.ledger ? "not compared"
                : QStandardPaths::findExecutable(QStringLiteral("ledger")).isEmpty()
                    ? "not installed, skipped"
                    : "compared");
    QList<QMap<QString, double>> values;
    int status = 0;
    for (int size : options.sizes) {
        // A fresh directory per size, removed with its data when the QTemporaryDir goes out of
        // scope at the end of the iteration.
        QTemporaryDir dir(base + QStringLiteral("/qorvan-books-bench-XXXXXX"));
        if (!dir.isValid()) {
            std::printf("cannot create a temporary directory in %s\n", qPrintable(base));
            return 1;
        }
        const QString results = dir.filePath(QStringLiteral("results.tsv"));
        const QString root = dir.filePath(QStringLiteral("data"));
        std::printf("\n== %s voucher lines ==\n", qPrintable(sizeName(size)));
        std::fflush(stdout);
        // The server URI is passed even when empty, so the build child always sees exactly six
        // arguments.
        int code = runChild({QStringLiteral("--build"), root, QString::number(size),
                             QString::number(options.seed), results, options.server});
        // The measuring child runs only on books that were built; otherwise that size's results
        // hold only what the build recorded.
        if (code == 0) {
            QStringList measureArgs{QStringLiteral("--measure"), root,
                                    QString::number(options.runs), results};
            // ledger-cli reads a journal written from the file; on a server it adds nothing.
            if (!options.ledger || !options.server.isEmpty())
                measureArgs << QStringLiteral("--no-ledger");
            // The measuring child then logs in through the server and removes the bench's set
            // there when done.
            if (!options.server.isEmpty())
                measureArgs << QStringLiteral("--server") << options.server;
            code = runChild(measureArgs);
        }
        if (code != 0) {
            std::printf("  the %s run failed (status %d)\n", qPrintable(sizeName(size)), code);
            // The last failing status is returned, but the other sizes still run.
            status = code;
        }
        // Read even after a failure, so the figures taken up to that point still reach the table.
        values << readResults(results);
    }
    printTable(options.sizes, values);
    return status;
}

// Runs a program and writes "measured NANOSECONDS PEAK_KB" to stderr. It runs before Qt starts
// in a process of its own, because a child's peak memory includes what its parent had at the
// fork: started from the measuring process it would count that process's memory too.
int runMeasured(char **argv) {
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // argv[0] is used as the path and PATH is not searched; compareWithLedger passes the full path
    // that findExecutable found.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return 127;
    int status = 0;
    rusage usage{};
    // wait4 returns the child's resource use; ru_maxrss is its peak resident size in kilobytes.
    if (wait4(pid, &status, 0, &usage) < 0)
        return 127;
    // The leading newline keeps the figures on a line of their own after any output of the program
    // that does not end in one.
    std::fprintf(stderr, "\nmeasured %lld %ld\n", static_cast<long long>(timer.nsecsElapsed()),
                 usage.ru_maxrss);
    // A program ended by a signal is reported as 1; a spawn or wait failure as 127, and then no
    // figures line is written.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv) {
    // Checked before QApplication exists, so the measured program is spawned from a process that
    // has not started Qt.
    if (argc > 2 && std::strcmp(argv[1], "--measured") == 0)
        return runMeasured(argv + 2);
    // Offscreen unless the caller chose a platform, so the windows can be created and grabbed
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // The child processes: --build ROOT LINES SEED RESULTS SERVER, --measure ROOT RUNS
        // RESULTS [--no-ledger] [--server URI].
        if (args.size() == 6 && args[0] == QStringLiteral("--build")) {
            QDir().mkpath(args[1]);
            return build(args[1], args[2].toInt(), args[3].toUInt(), args[4], args[5]);
        }
        if (args.size() >= 4 && args[0] == QStringLiteral("--measure")) {
            Options options;
            options.runs = args[2].toInt();
            options.ledger = !args.contains(QStringLiteral("--no-ledger"));
            // The server URI is the word after --server; index 0 is --measure, so only a later
            // position counts.
            const qsizetype server = args.indexOf(QStringLiteral("--server"));
            if (server > 0)
                options.server = args.value(server + 1);
            return measure(args[1], options, args[3]);
        }
        if (args.contains(QStringLiteral("--help"))) {
            std::printf("%s", kUsage);
            return 0;
        }
        const auto options = parse(args);
        if (!options) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
        return runAll(*options);
    } catch (const DatabaseError &error) {
        std::printf("database error: %s\n", qPrintable(error.message()));
    } catch (const std::exception &error) {
        std::printf("error: %s\n", error.what());
    }
    return 1;
}
