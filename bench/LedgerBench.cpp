// Times the ledgers and queries on generated large books: a two-level chart of about 150
// accounts, opening balances, months 1 to 6 closed, a year of vouchers.
// Usage: qorvan-ledger-bench [lines] [seed] (default 1000000 20121231).

#include "BooksGenerator.h"
#include "Measure.h"

#include "app/DataDirectory.h"
#include "app/Session.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Journal.h"
#include "ledgers/JournalWindow.h"
#include "ledgers/ReportTableModel.h"
#include "ledgers/SummaryTable.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "ui/MessageBoxMessages.h"
#include "ui/QtFileDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Median of several runs, in milliseconds.
double timeIt(const std::function<void()> &work, int runs = 5) {
    return medianMs(work, runs);
}

void report(const char *what, double ms, const QString &note = {}) {
    std::printf("%-52s %9.1f ms  %s\n", what, ms, qPrintable(note));
}

QueryConditions::Sql startsWith(const QString &field, const QString &value,
                                std::vector<QueryConditions::Field> fields) {
    QueryConditions conditions(std::move(fields));
    conditions.add({field, QStringLiteral("起始于"), value});
    return conditions.sql();
}

} // namespace

int main(int argc, char **argv) {
    // The offscreen platform lets QApplication and the journal's window be created without a
    // display; a platform already chosen in the environment is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BooksOptions options;
    // std::atoi gives 0 for an argument that is not a number, so a mistyped count asks for zero
    // lines.
    options.lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    options.seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : 20121231u;
    options.twoLevelChart = true;
    options.closedMonths = 6;

    // The temporary folder is removed when dir goes out of scope at the end of main, so the index
    // and the account set last only for this run.
    QTemporaryDir dir;
    DataDirectory directory(dir.path());
    auto index = schema::openIndex(directory.indexPath());
    AccountSetIndex accountSets(*index);
    // The account set has to be in the index before accountSets.find below can return it, and its
    // database name "bench" is the one opened on the next line.
    AccountSetCreator(directory, accountSets)
        .create({QStringLiteral("基准"), QStringLiteral("bench"), QStringLiteral("基准公司"),
                 QStringLiteral("2012"), QStringLiteral("1"), QStringLiteral("4")});
    auto db = schema::openAccountSet(directory.accountSetPath(QStringLiteral("bench")));

    QElapsedTimer timer;
    timer.start();
    // Generation is timed once with a plain timer rather than taking a median, since it runs only
    // once.
    const GeneratedBooks books = generateBooks(*db, options);
    std::printf("generated %d voucher lines, %d accounts, 6 closed months in %.1f s (seed %u)\n",
                books.voucherLines, books.accounts, timer.elapsed() / 1000.0, options.seed);

    // Only when BENCH_PRAGMAS is set: in SQLite a negative cache_size counts kibibytes, so -65536
    // asks for 64 MiB of page cache, and mmap_size lets up to 1 GiB of the file be memory-mapped.
    if (qEnvironmentVariableIsSet("BENCH_PRAGMAS")) {
        db->exec(QStringLiteral("pragma cache_size = -65536"));
        db->exec(QStringLiteral("pragma mmap_size = 1073741824"));
    }
    Session session;
    session.accountSet = *accountSets.find(QStringLiteral("基准"));
    session.databasePath = db->path();
    session.user = {QStringLiteral("001"), QStringLiteral("超级管理员"), Permission::Auditor};
    // These match options.closedMonths = 6 above: months 1 to 6 are closed and the current period
    // is 7.
    session.maxClosedPeriod = 6;
    session.currentPeriod = 7;

    // Each figure is taken before its note is written: argument order is unspecified.
    std::vector<BalanceTable::Line> balances;
    // Each run builds a fresh BalanceTable, so its construction is part of the figure; the
    // assignment keeps the last run's lines for the note.
    double ms = timeIt([&] { balances = BalanceTable(*db, session).fill({}, true, 1, 12); });
    report("balance table, all levels, periods 1-12", ms,
           QStringLiteral("%1 lines").arg(balances.size()));

    // The ledger is built once outside the timed work, so only its fills are measured.
    DetailLedger ledger(*db, session);
    const auto bank = startsWith(QStringLiteral("科目编码"), QStringLiteral("1002"),
                                 QueryConditions::codeFields());
    std::vector<DetailLedger::Line> lines;
    ms = timeIt([&] { lines = ledger.fill(bank, 1, 12); });
    report("detail ledger of 1002 (like '1002%'), periods 1-12", ms,
           QStringLiteral("%1 lines, last balance %2")
               .arg(lines.size())
               .arg(DetailLedger::cellText(lines.back(), 6)));
    // fill and addSubtotals are timed together because addSubtotals works on the lines fill has
    // just produced; set against the line above, the difference is the cost of the totals.
    ms = timeIt([&] {
        lines = ledger.fill(bank, 1, 12);
        ledger.addSubtotals(lines, bank, 1);
    });
    report("  the same with month and year totals", ms);
    // An exact match on one account, to set against the prefix query on 1002 above.
    QueryConditions one(QueryConditions::codeFields());
    one.add({QStringLiteral("科目编码"), QStringLiteral("="), QStringLiteral("100201")});
    ms = timeIt([&] { lines = ledger.fill(one.sql(), 1, 12); });
    report("detail ledger of 100201 (=), periods 1-12", ms,
           QStringLiteral("%1 lines").arg(lines.size()));

    QueryConditions projects(QueryConditions::codeFields());
    projects.add({QStringLiteral("主项目编码"), QStringLiteral("起始于"), QStringLiteral("P")});
    SummaryTable::Result summary;
    ms = timeIt([&] { summary = SummaryTable(*db, session).fill(projects, 4, 6); });
    report("summary table by account and main project, 4-6", ms,
           QStringLiteral("%1 groups").arg(summary.lines.size()));

    // The journal as the window shows it: the query, the first batch and the view's paint.
    const auto before = memoryMb();
    MessageBoxMessages messages;
    QtFileDialogs dialogs;
    {
        // The window lives only inside this block, so it is destroyed before the second memory
        // reading.
        JournalWindow window(session, *db, messages, dialogs);
        auto *view = window.findChild<QTableView *>();
        QueryConditions all(QueryConditions::voucherFields());
        all.add({QStringLiteral("凭证编号"), QStringLiteral(">"), QStringLiteral("0")});
        const auto sql = all.sql();
        Journal journal(*db);
        ms = timeIt([&] {
            // A new cursor is opened on every run and only its first 2000 rows are read, which is
            // what the first screen needs.
            auto cursor = journal.open(sql);
            auto first = cursor->next(2000);
            ReportTableModel model(Journal::titles());
            // The cell callback reads from first and cursor, both local to this run, so the model
            // must not be used after the run ends.
            model.setRows(int(first.size()), [&](int row, int column) {
                return Journal::cellText(first[row], row + 1, column, cursor->names());
            });
            view->setModel(&model);
            window.show();
            // grab renders the view into a pixmap, which forces a real paint even on the offscreen
            // platform.
            view->grab();
            // The view is pointed back at the window's own model before the local model is
            // destroyed, so it never keeps a pointer to a dead model.
            view->setModel(window.model());
        });
        report("journal of all lines: first screen", ms);
        std::size_t count = 0;
        // One run only: reading every line is the longest step.
        ms = timeIt([&] { count = journal.lines(sql).size(); }, 1);
        report("journal of all lines: every line read (scrolled to the end)", ms,
               QStringLiteral("%1 lines").arg(count));
    }
    // VmHWM is the high-water mark of the whole process, so the peak can date from book generation
    // rather than from the journal.
    const auto after = memoryMb();
    std::printf("memory: %.0f MB resident before the journal, peak %.0f MB\n", before.resident,
                after.peak);
    return 0;
}
