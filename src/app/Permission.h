// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Operator permissions, ordered: a higher one may do everything a lower one may.
enum class Permission { Preparer = 1, Poster = 2, Auditor = 3 };

namespace permissions {

// The stored and shown texts: "制单", "记账", "审核".
QString text(Permission permission);
std::optional<Permission> fromText(const QString &text);
// The permissions an operator may give to a new user: up to the operator's own.
QStringList grantableBy(Permission operatorPermission);
bool atLeast(Permission have, Permission need);

} // namespace permissions
