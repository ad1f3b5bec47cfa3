// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Permission.h"
#include "app/Session.h"

#include <QString>

// Who may do what, decided here once. Every store that writes asks before it writes, and the
// windows and the command line ask the same to disable controls and refuse early, so any
// path into the books meets the same refusals.
namespace rights {

enum class Action {
    SaveNewVoucher,
    ChangeVoucher, // replace an existing voucher's lines
    DeleteVoucher,
    Post, // single vouchers and the whole month alike
    CancelPosting,
    Audit,
    CancelAudit,
    ClosePeriod,
    ReopenPeriod,
    StartNextYear,
    AddUser, // with the permission given to the new user
    DeleteUser,
    ChangeOpeningBalances,
    ChangeCarryForwardTemplate,
    ChangeStatementLayout,
    ChangeMasterData,
};

// An existing voucher as stored: its maker (制单编号 and that user's name) and its marks.
struct VoucherState {
    QString makerNumber;
    QString makerName;
    bool posted = false;
    bool audited = false;
};

struct Decision {
    enum class Refusal { None, Permission, Posted, Audited };
    Refusal refusal = Refusal::None;

    bool allowed() const { return refusal == Refusal::None; }
    // The text shown when refused, empty when allowed.
    QString reason(Action action) const;
};

// Actions that need no state beyond the operator.
Decision decide(const Operator &by, Action action);
// Changing or deleting an existing voucher.
Decision decide(const Operator &by, Action action, const VoucherState &voucher);
// Adding a user with `granted`.
Decision decide(const Operator &by, Action action, Permission granted);

// Whether the operator made the voucher: the stored maker number, or the maker's name.
bool isMaker(const Operator &by, const VoucherState &voucher);

} // namespace rights
