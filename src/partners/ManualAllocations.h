// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "partners/OpenItems.h"

#include <QHash>
#include <QPair>
#include <vector>

class Database;

// The operator's settlements (往来核销) of a scope, read once, handed out per account and
// partner in the order they were made.
class ManualAllocations {
public:
    ManualAllocations(Database &db, const PartnerScope &scope, const QString &partner = {});
    std::vector<ManualAllocation> of(const QString &account, const QString &partner) const {
        return m_allocations.value({account, partner});
    }

private:
    QHash<QPair<QString, QString>, std::vector<ManualAllocation>> m_allocations;
};
