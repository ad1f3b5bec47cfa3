// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PasswordHash.h"

#include "data/DatabaseError.h"

#include <atomic>
#include <sodium.h>

namespace {
void initSodium() {
    // The static runs sodium_init only on the first call; a failure stays recorded, so every later
    // call throws without trying again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DatabaseError(QStringLiteral("无法初始化密码库."));
}

// Atomic, so one thread may call setCost while another hashes; hash reads it once per call.
std::atomic<passwordHash::Cost> g_cost{passwordHash::Cost::Interactive};
} // namespace

namespace passwordHash {

void setCost(Cost cost) {
    g_cost = cost;
}

QString hash(const QString &password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool minimal = g_cost == Cost::Minimal;
    // The encoded string libsodium writes here carries the algorithm, cost and salt, which is why
    // verify needs no cost setting.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
            minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
            crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DatabaseError(QStringLiteral("内存不足, 无法计算密码."));
    return QString::fromLatin1(out);
}

bool verify(const QString &password, const QString &stored) {
    // An empty stored value matches only the empty password, without calling libsodium.
    if (stored.isEmpty())
        return password.isEmpty();
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray storedBytes = stored.toLatin1();
    return crypto_pwhash_str_verify(storedBytes.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace passwordHash
