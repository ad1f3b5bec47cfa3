// SPDX-License-Identifier: GPL-3.0-or-later
// Times the automatic bank matching (银行对账) on a year of a busy bank account: 50,000 statement
// lines against 50,000 book lines by default. Two figures:
//   - the matching itself, as bank::autoMatch runs it on the lines' values (median of --runs),
//     beside a baseline: the plain approach that scans every open book line for each bank line
//     (run once), and the ratio of the two;
//   - the whole of BankStore::autoMatch on demo books, as the window and `bank-match --auto`
//     run it: reading both sides and the matches, matching, and writing the matches with their
//     operation-log entry in one transaction (demo books built by `qorvan-cli demo
//     --bank-statement`, the statement imported by `bank-import`).
// Usage: qorvan-bank-bench [--lines 50000] [--runs 5] [--seed 1] [--no-baseline] [--no-books]
//                          [--dir DIR]
// Exits with status 3 when a check fails (too few matches, the statement not agreeing).

#include "Measure.h"

#include "app/DataDirectory.h"
#include "app/Session.h"
#include "bank/AutoMatch.h"
#include "bank/BankReconciliation.h"
#include "bank/BankStore.h"
#include "cli/Cli.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "login/AccountSetIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace {

const char kUsage[] =
    "usage: qorvan-bank-bench [--lines N] [--runs N] [--seed S] [--no-baseline] [--no-books]\n"
    "                         [--dir DIR]\n"
    "  --lines        lines on each side (default 50000)\n"
    "  --runs         runs of the matching, the median is reported (default 5)\n"
    "  --no-baseline  skip the plain scan (quadratic: some seconds at 50,000)\n"
    "  --no-books     skip the run on demo books\n";

struct Sides {
    std::vector<bank::MatchItem> bank;
    std::vector<bank::MatchItem> book;
};

// A year of book lines: amounts of all sizes, a third of them from a few hundred common ones
// (rent, wages, fees), so equal amounts on nearby days are frequent. The bank has each a day
// or two later or the same day, except a few, and some lines of its own.
Sides generate(int lines, unsigned seed) {
    QRandomGenerator random(seed);
    Sides sides;
    sides.book.reserve(std::size_t(lines));
    sides.bank.reserve(std::size_t(lines));
    const qint64 firstDay = QDate(2026, 1, 1).toJulianDay();
    for (int i = 0; i < lines; ++i) {
        const bool common = random.bounded(3) == 0;
        qint64 cents = common ? qint64(random.bounded(500) + 1) * 10000
                              : qint64(random.bounded(50000000)) + 100;
        if (random.bounded(2) == 0)
            cents = -cents;
        const qint64 day = firstDay + random.bounded(365);
        const int reference = random.bounded(4) == 0 ? int(random.bounded(1000000)) + 1 : 0;
        sides.book.push_back({day, cents, reference});
    }
    for (const bank::MatchItem &line : sides.book) {
        if (random.bounded(50) == 0)
            continue; // not yet at the bank
        const int delay = int(random.bounded(10));
        sides.bank.push_back({line.day + (delay < 6   ? 0
                                          : delay < 9 ? 1
                                                      : 2),
                              line.cents, line.reference});
    }
    while (int(sides.bank.size()) < lines)
        sides.bank.push_back(
            {firstDay + random.bounded(365), -qint64(random.bounded(5000) + 100), 0}); // charges
    return sides;
}

// The baseline: for each bank line, every open book line is looked at; the nearest of the same
// amount within the tolerance is taken.
std::size_t plainScan(const Sides &sides, int tolerance) {
    std::vector<bool> used(sides.book.size(), false);
    std::size_t matched = 0;
    for (const bank::MatchItem &b : sides.bank) {
        std::ptrdiff_t best = -1;
        qint64 bestDistance = tolerance + 1;
        for (std::size_t k = 0; k < sides.book.size(); ++k) {
            const bank::MatchItem &line = sides.book[k];
            if (used[k] || line.cents != b.cents)
                continue;
            if (b.reference != 0 && line.reference != 0 && b.reference != line.reference)
                continue;
            const qint64 distance = std::llabs(line.day - b.day);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = std::ptrdiff_t(k);
            }
        }
        if (best >= 0) {
            used[std::size_t(best)] = true;
            ++matched;
        }
    }
    return matched;
}

int cli(const QStringList &words, QString *out = nullptr) {
    QString in;
    QString output;
    QString errors;
    QTextStream inStream(&in);
    QTextStream outStream(&output);
    QTextStream errStream(&errors);
    const int status = Cli(inStream, outStream, errStream).run(words);
    outStream.flush();
    errStream.flush();
    if (out)
        *out = output;
    if (status != 0)
        std::fprintf(stderr, "qorvan-cli %s: %s%s\n", qPrintable(words.join(QLatin1Char(' '))),
                     qPrintable(output), qPrintable(errors));
    return status;
}

bool onBooks(int lines, int runs, unsigned seed, const QString &dir) {
    const QString dataDir = dir + QStringLiteral("/bank-bench");
    QDir(dataDir).removeRecursively();
    const QString statement = dir + QStringLiteral("/statement.csv");
    // The demo books put about 29% of their lines on 1002.
    const int demoLines = int(double(lines) / 0.286);
    QElapsedTimer timer;
    timer.start();
    if (cli({QStringLiteral("--data-dir"), dataDir, QStringLiteral("demo"),
             QStringLiteral("--name"), QStringLiteral("bank"), QStringLiteral("--lines"),
             QString::number(demoLines), QStringLiteral("--seed"), QString::number(seed),
             QStringLiteral("--bank-statement"), statement}) != 0)
        return false;
    const double buildMs = double(timer.elapsed());
    timer.restart();
    const QStringList user{QStringLiteral("--data-dir"), dataDir,
                           QStringLiteral("--set"),      QStringLiteral("bank"),
                           QStringLiteral("--user"),     QStringLiteral("超级管理员")};
    if (cli(user + QStringList{QStringLiteral("bank-import"), statement,
                               QStringLiteral("--account"), QStringLiteral("1002")}) != 0)
        return false;
    const double importMs = double(timer.elapsed());

    DataDirectory directory(dataDir);
    auto index = schema::openIndex(directory.indexPath());
    const auto info = AccountSetIndex(*index).find(QStringLiteral("bank"));
    auto db = schema::openAccountSet(directory.accountSetPath(info->databaseName));
    Session session;
    session.accountSet = *info;
    session.user = {QStringLiteral("001"), QStringLiteral("超级管理员"), Permission::Auditor};
    bank::BankStore store(*db, session);
    const bank::BankStore::Lines all = store.lines(QStringLiteral("1002"));
    int made = 0;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        store.undoAll(QStringLiteral("1002"), true);
        timer.restart();
        made = store.autoMatch(QStringLiteral("1002"));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    timer.restart();
    const bank::Reconciliation year = bank::BankReconciliation::compute(
        store, QStringLiteral("1002"), QDate(info->startYear, 12, 31));
    const double statementMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("demo books: %d voucher lines built in %.1f s, statement of %zu lines imported in "
                "%.1f s\n",
                demoLines, buildMs / 1000, all.bank.size(), importMs / 1000);
    std::printf("BankStore::autoMatch, %zu statement lines against %zu book lines: %.0f ms "
                "(median of %d), %d matches; target 2000 ms: %s\n",
                all.bank.size(), all.book.size(), median(times), runs, made,
                median(times) <= 2000 ? "met" : "NOT met");
    std::printf("reconciliation statement at %s: %.0f ms, %s\n",
                qPrintable(year.date.toString(Qt::ISODate)), statementMs,
                qPrintable(year.verdict()));
    // Every statement line but the charge and the interest finds its book line, some left as
    // ties for the operator: at least 95%.
    return made >= int(all.bank.size() * 95 / 100) && year.agrees();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorvan"));
    const QStringList args = app.arguments().mid(1);
    int lines = 50000;
    int runs = 5;
    unsigned seed = 1;
    bool baseline = true;
    bool books = true;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--lines") && i + 1 < args.size())
            lines = args.at(++i).toInt();
        else if (arg == QStringLiteral("--runs") && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
        else if (arg == QStringLiteral("--seed") && i + 1 < args.size())
            seed = args.at(++i).toUInt();
        else if (arg == QStringLiteral("--dir") && i + 1 < args.size())
            dir = args.at(++i);
        else if (arg == QStringLiteral("--no-baseline"))
            baseline = false;
        else if (arg == QStringLiteral("--no-books"))
            books = false;
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (lines < 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Sides sides = generate(lines, seed);
    std::size_t matched = 0;
    const double ms =
        medianMs([&] { matched = bank::autoMatch(sides.bank, sides.book, 3).size(); }, runs);
    std::printf("bank::autoMatch, %zu bank lines against %zu book lines: %.1f ms (median of %d), "
                "%zu matches\n",
                sides.bank.size(), sides.book.size(), ms, runs, matched);
    bool ok = matched >= sides.book.size() * 9 / 10;
    if (baseline) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t plain = plainScan(sides, 3);
        const double plainMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("baseline, a scan of every open book line for each bank line: %.0f ms, %zu "
                    "matches; ratio %.0f : 1\n",
                    plainMs, plain, plainMs / std::max(ms, 0.001));
    }
    QTemporaryDir temporary;
    if (dir.isEmpty())
        dir = temporary.path();
    QDir().mkpath(dir);
    if (books)
        ok = onBooks(lines, runs, seed, dir) && ok;
    if (!ok)
        std::fputs("a check failed\n", stderr);
    return ok ? 0 : 3;
}
