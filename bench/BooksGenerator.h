#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class Database;

// What large books to generate. The same line count and seed give the same books.
struct BooksOptions {
    int year = 2012;
    int lines = 1000000;
    quint32 seed = 20121231;
    // A two-level chart of about 150 accounts (sub-accounts under the busy level-1 accounts),
    // balanced opening balances and main projects on receivables and payables.
    bool twoLevelChart = false;
    // Months 1..closedMonths are audited and closed into period totals.
    int closedMonths = 0;
};

struct GeneratedBooks {
    int accounts = 0;
    int voucherLines = 0;
};

// Fills an account set with a year of balanced vouchers: about `lines` voucher lines, two to
// six lines a voucher, spread evenly over twelve months, written in one transaction. The
// bank accounts (1002 and its sub-accounts) take about one line in seven.
GeneratedBooks generateBooks(Database &db, const BooksOptions &options);

// The preset level-1 chart only, nothing closed.
void generateVouchers(Database &db, int year, int lines);
