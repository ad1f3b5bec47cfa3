// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Rights.h"

namespace rights {

namespace {

Decision refused(Decision::Refusal refusal) {
    return Decision{refusal};
}

Decision permittedFrom(const Operator &by, Permission need) {
    return permissions::atLeast(by.permission, need) ? Decision{}
                                                     : refused(Decision::Refusal::Permission);
}

bool isVoucherChange(Action action) {
    return action == Action::ChangeVoucher || action == Action::DeleteVoucher;
}

} // namespace

QString Decision::reason(Action action) const {
    const bool deleting = action == Action::DeleteVoucher;
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::Permission:
        return QStringLiteral("权限不够");
    case Refusal::Posted:
        return deleting ? QStringLiteral("凭证已记账,不能删除; 请先取消记账")
                        : QStringLiteral("凭证已记账,不能修改; 请先取消记账");
    case Refusal::Audited:
        return deleting ? QStringLiteral("凭证已审核,不能删除; 请先取消审核和记账")
                        : QStringLiteral("凭证已审核,不能修改; 请先取消审核和记账");
    }
    return {};
}

Decision decide(const Operator &by, Action action) {
    switch (action) {
    case Action::SaveNewVoucher:
        // 制单 is the lowest permission: every operator makes vouchers.
        return permittedFrom(by, Permission::Preparer);
    case Action::ChangeVoucher:
    case Action::DeleteVoucher:
        // Without the voucher's state only the right to change anyone's voucher counts.
        return permittedFrom(by, Permission::Auditor);
    case Action::Post:
    case Action::CancelPosting:
        return permittedFrom(by, Permission::Poster);
    case Action::Audit:
    case Action::CancelAudit:
    case Action::ClosePeriod:
    case Action::ReopenPeriod:
    case Action::StartNextYear:
    case Action::DeleteUser:
        return permittedFrom(by, Permission::Auditor);
    case Action::AddUser:
        // The lowest permission may always be given; higher ones need the permission.
        return permittedFrom(by, Permission::Preparer);
    case Action::ChangeOpeningBalances:
    case Action::ChangeCarryForwardTemplate:
    case Action::ChangeStatementLayout:
    case Action::ChangeMasterData:
        // Any operator keeps the books' settings and master data.
        return {};
    }
    return refused(Decision::Refusal::Permission);
}

bool isMaker(const Operator &by, const VoucherState &voucher) {
    return (!voucher.makerNumber.isEmpty() && voucher.makerNumber == by.number) ||
           (!voucher.makerName.isEmpty() && voucher.makerName == by.name);
}

Decision decide(const Operator &by, Action action, const VoucherState &voucher) {
    if (!isVoucherChange(action))
        return decide(by, action);
    // The marks come first: a posted voucher is refused to everyone, with the way out.
    if (voucher.audited)
        return refused(Decision::Refusal::Audited);
    if (voucher.posted)
        return refused(Decision::Refusal::Posted);
    if (isMaker(by, voucher))
        return {};
    return permittedFrom(by, Permission::Auditor);
}

Decision decide(const Operator &by, Action action, Permission granted) {
    if (action != Action::AddUser)
        return decide(by, action);
    return permittedFrom(by, granted);
}

} // namespace rights
