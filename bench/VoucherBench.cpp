// Measures the voucher window's database work on a year of generated books.
// Usage: qorvan-bench [lines] (default 1000000).

#include "BooksGenerator.h"
#include "Measure.h"

#include "app/Clock.h"
#include "app/DataDirectory.h"
#include "app/Session.h"
#include "data/AccountSetTemplate.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "ui/MessageBoxMessages.h"
#include "ui/QtFileDialogs.h"
#include "voucher/VoucherStore.h"
#include "voucher/VoucherWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Median of several runs, in milliseconds.
double timeIt(const std::function<void()> &work, int runs = 7) {
    // With seven runs the median is the fourth fastest, so up to three slow runs do not change it.
    return medianMs(work, runs);
}

void report(const char *what, double ms) {
    std::printf("%-44s %9.2f ms\n", what, ms);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the line count is read; the seed and the rest of the generated books are left to
    // generateVouchers.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;

    QTemporaryDir dir;
    DataDirectory directory(dir.path());
    auto index = schema::openIndex(directory.indexPath());
    AccountSetIndex accountSets(*index);
    AccountSetCreator(directory, accountSets)
        .create({QStringLiteral("基准"), QStringLiteral("bench"), QStringLiteral("基准公司"),
                 QStringLiteral("2012"), QStringLiteral("1"), QStringLiteral("4")});
    auto db = schema::openAccountSet(directory.accountSetPath(QStringLiteral("bench")));

    QElapsedTimer timer;
    timer.start();
    // The vouchers are generated for 2012, the year the account set is created for.
    generateVouchers(*db, 2012, lines);
    std::printf("generated %d voucher lines in %.1f s\n", lines, timer.elapsed() / 1000.0);

    Session session;
    session.accountSet = *accountSets.find(QStringLiteral("基准"));
    session.databasePath = db->path();
    session.user = {QStringLiteral("001"), QStringLiteral("超级管理员"), Permission::Auditor};
    session.currentPeriod = 6;
    VoucherStore store(*db, session);
    // If month 6 has no vouchers the fallback is 1, and last / 2 becomes voucher 0.
    const int last = store.lastNumber(6).value_or(1);

    // Results are thrown away; only the time is kept.
    report("next number of a month", timeIt([&] { store.nextNumber(6); }));
    report("load one voucher", timeIt([&] { store.load({last / 2, 6}); }));
    report("previous / next voucher", timeIt([&] {
               store.previousNumber(last / 2, 6);
               store.followingNumber(last / 2, 6);
           }));
    MessageBoxMessages messages;
    QtFileDialogs dialogs;
    // Each run builds and destroys a window, so teardown counts in the figure.
    report("open the voucher window",
           timeIt([&] { VoucherWindow window(session, *db, messages, dialogs); }));
    // A single window is kept for the next measurement, so only showVoucher is timed.
    VoucherWindow window(session, *db, messages, dialogs);
    report("show a voucher in the window",
           timeIt([&] { window.showVoucher(QDate(2012, 6, 1), last / 2); }));
    return 0;
}
