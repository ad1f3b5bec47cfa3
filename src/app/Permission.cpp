// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Permission.h"

namespace permissions {

QString text(Permission permission) {
    switch (permission) {
    case Permission::Preparer:
        return QStringLiteral("制单");
    case Permission::Poster:
        return QStringLiteral("记账");
    case Permission::Auditor:
        return QStringLiteral("审核");
    }
    // Reached only for a value outside the three enumerators, and returns an empty text.
    return {};
}

std::optional<Permission> fromText(const QString &text) {
    // Reverse lookup through text, so any unknown text gives nullopt.
    for (Permission p : {Permission::Preparer, Permission::Poster, Permission::Auditor}) {
        if (permissions::text(p) == text)
            return p;
    }
    return std::nullopt;
}

QStringList grantableBy(Permission operatorPermission) {
    QStringList result;
    for (Permission p : {Permission::Preparer, Permission::Poster, Permission::Auditor}) {
        // A Poster (2) gets 制单 and 记账 but not 审核 (3).
        if (atLeast(operatorPermission, p))
            result << text(p);
    }
    return result;
}

bool atLeast(Permission have, Permission need) {
    // This compares the underlying values 1 to 3, so the enumerators' order is the permission
    // order.
    return static_cast<int>(have) >= static_cast<int>(need);
}

} // namespace permissions
