// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRandomGenerator>

class Database;
class Session;

// Fills a new account set with a reproducible year of business: opening balances and opening
// fixed assets, sales, purchases, payroll and expenses with cash-flow items, fixed assets
// bought during the year, monthly workloads, and each month's depreciation with its voucher;
// each month carried forward, posted, audited and closed up to December, which stays open.
class DemoBooks {
public:
    DemoBooks(Database &db, Session &session) : m_db(db), m_session(session) {}

    // About `lines` voucher lines over the year; the same seed gives the same books.
    void fill(int lines, unsigned seed);

private:
    void openingBalances();
    // Customers (C0001…) and suppliers (S001…) as projects: the partners of the credit sales
    // on 1122 and purchases on 2202.
    void partners();
    void assets();
    // The fixed assets bought in the month, one voucher each numbered from `number`: debit
    // 1601, credit the bank.
    void buyAssets(int month, int number);
    void enterWorkloads(int month);
    // Computes and saves the month's depreciation and books it: debit 5602, credit 1602 per
    // asset.
    void depreciate(int month);

    Database &m_db;
    Session &m_session;
    QRandomGenerator m_random;
};
