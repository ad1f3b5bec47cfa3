// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"

#include <QString>

// The codes of one summary-table group: the condition under which the detail ledger opens
// on it. Empty codes are not part of the condition.
struct LedgerCodes {
    QString account;
    QString asset;
    QString mainProject;
    QString secondaryProject;

    // "科目编码=? and 主项目编码=?" with the codes bound.
    QueryConditions::Sql sql() const;
    // What the operator sees: "科目编码='1002' and 主项目编码='P01' and ".
    QString text() const;
    bool isEmpty() const;
};
