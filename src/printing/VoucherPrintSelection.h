// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/Voucher.h"

#include <functional>
#include <optional>
#include <vector>

class Database;
class QueryConditions;
class Session;

// Which vouchers a print run takes, and their lines with names for printing.
class VoucherPrintSelection {
public:
    VoucherPrintSelection(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The vouchers with a line that meets every condition, by date and number, each once.
    std::vector<VoucherKey> select(const QueryConditions &conditions);
    // Loads the vouchers in order, reporting (done, total) after each; vouchers deleted
    // meanwhile are left out.
    std::vector<Voucher> load(const std::vector<VoucherKey> &keys,
                              const std::function<void(int, int)> &progress = {});

private:
    Database &m_db;
    const Session &m_session;
};
