// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Database;

// Groups the statements of one change: commit() keeps them, leaving the scope without
// commit (an exception, an early return) rolls them back. The outermost one holds the file's
// write lock from its start; inner ones nest through savepoints.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    int m_level;
    bool m_open = true;
};
