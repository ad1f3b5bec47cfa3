#pragma once

#include <QString>

// Salted, slow password hashes (Argon2id through libsodium) for user passwords and the
// account-set deletion password.
namespace passwordHash {

QString hash(const QString &password);
// An empty stored value counts as the empty password.
bool verify(const QString &password, const QString &stored);

} // namespace passwordHash
