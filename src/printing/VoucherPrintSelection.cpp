// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/VoucherPrintSelection.h"

#include "voucher/QueryConditions.h"
#include "voucher/VoucherStore.h"

#include <set>
#include <utility>

// A voucher with several matching lines appears once per line. Keys are kept in the order the
// matches arrive, and the set drops any repeat of the same month and number.
std::vector<VoucherKey> VoucherPrintSelection::select(const QueryConditions &conditions) {
    const QueryConditions::Sql sql = conditions.sql();
    std::vector<VoucherKey> keys;
    std::set<std::pair<int, int>> seen;
    for (const VoucherStore::Match &match :
         VoucherStore(m_db, m_session).matching(sql.text, sql.values)) {
        const VoucherKey key{match.number, match.date.month()};
        // Lines of one voucher never differ in date, but a hand-edited file might.
        if (seen.insert({key.month, key.number}).second)
            keys.push_back(key);
    }
    return keys;
}

std::vector<Voucher> VoucherPrintSelection::load(const std::vector<VoucherKey> &keys,
                                                 const std::function<void(int, int)> &progress) {
    VoucherStore store(m_db, m_session);
    std::vector<Voucher> vouchers;
    vouchers.reserve(keys.size());
    const int total = int(keys.size());
    for (int i = 0; i < total; ++i) {
        // A key whose voucher no longer loads is skipped. Progress still counts it, so the
        // reported done value reaches total.
        if (auto voucher = store.load(keys[i]))
            vouchers.push_back(std::move(*voucher));
        if (progress)
            progress(i + 1, total);
    }
    return vouchers;
}
