#pragma once

class Database;
class Session;

// Fills a new account set with a reproducible year of business: opening balances, sales,
// purchases, payroll and expenses with cash-flow items, each month carried forward, posted,
// audited and closed up to December, which stays open.
class DemoBooks {
public:
    DemoBooks(Database &db, Session &session) : m_db(db), m_session(session) {}

    // About `lines` voucher lines over the year; the same seed gives the same books.
    void fill(int lines, unsigned seed);

private:
    void openingBalances();

    Database &m_db;
    Session &m_session;
};
