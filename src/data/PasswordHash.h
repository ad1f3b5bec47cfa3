// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Salted, slow password hashes (Argon2id through libsodium) for user passwords and the
// account-set deletion password.
namespace passwordHash {

// The work each new hash costs. Tests make thousands of throwaway books and lower it; the
// programs never do. A stored hash carries its own cost, so verifying follows it either way.
enum class Cost { Interactive, Minimal };
void setCost(Cost cost);

QString hash(const QString &password);
// An empty stored value counts as the empty password.
bool verify(const QString &password, const QString &stored);

} // namespace passwordHash
