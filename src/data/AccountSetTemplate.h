// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class Database;

// The template database that new account sets are byte copies of: the schema, the preset
// chart of accounts, the print-settings row and a super-administrator with an empty password.
namespace accountSetTemplate {

inline const QString kAdministratorNumber = QStringLiteral("001");
inline const QString kAdministratorName = QStringLiteral("超级管理员");

// Writes a fresh template to path (through a temporary file, so a crash leaves no half one).
// `beforeReplacing` runs once the temporary file is whole, before it takes the path's place:
// tests hold two builds there to make them overlap.
void build(const QString &path, const std::function<void()> &beforeReplacing = {});
// Adds the preset rows that builds after `fromVersion` brought to an existing account set.
void addMissingPresets(Database &db, int fromVersion);
// Builds the template when it is missing or older than this program's schema.
void ensure(const QString &path);
// Gives a new copy of the template salts of its own: the template holds one hash of the
// empty password, which every account set made from it would otherwise share. Re-hashes each
// user whose password is still the empty one; other users keep their hashes.
void personalise(Database &db);

} // namespace accountSetTemplate
