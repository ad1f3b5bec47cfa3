// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/Sheet.h"
#include "exchange/SheetReadResult.h"
#include "voucher/Voucher.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class Session;

// Stores the vouchers of a sheet whose header row names 凭证 columns. Every voucher is
// checked as the voucher window checks a save, and every code against the books; the whole
// sheet is stored or nothing.
class VoucherImport {
public:
    struct Outcome {
        int vouchers = 0;
        int lines = 0;
        QStringList errors; // "第N行: …", N the sheet row
        bool ok() const { return errors.isEmpty(); }
    };

    VoucherImport(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Worksheet 1 of a workbook (.xlsx, .xls) or a CSV file, holding only the columns whose
    // header names a 凭证 column, so a wide or long sheet costs only what the import uses.
    static SheetReadResult readFile(const QString &path);
    // The 凭证 columns a sheet may name in its header row.
    static const QStringList &columnNames();

    // Lines stored so far of all the sheet's lines, now and then while they are stored.
    using Progress = std::function<void(int done, int total)>;

    Outcome run(const Sheet &sheet, const Progress &progress = {});

    // A voucher gathered from the sheet, with the sheet row of each line.
    struct Pending {
        Voucher voucher;
        QList<int> sheetRows;
        // Rows whose amount was refused as written (decimals, size): already said, so the
        // missing amount that follows is not said again.
        QList<int> refusedAmountRows;
        bool numbered = false;
    };

private:
    void numberAndCheck(std::vector<Pending> &vouchers, QStringList &errors);
    bool store(const std::vector<Pending> &vouchers, Outcome &outcome, const Progress &progress);

    Database &m_db;
    const Session &m_session;
};
