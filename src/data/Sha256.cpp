// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Sha256.h"

#include <QCryptographicHash>
#include <openssl/evp.h>

namespace {

// OpenSSL looks a digest up by name; done once a thread, with a context kept for reuse.
class Hasher {
public:
    Hasher() : m_digest(EVP_MD_fetch(nullptr, "SHA256", nullptr)), m_context(EVP_MD_CTX_new()) {}
    ~Hasher() {
        EVP_MD_CTX_free(m_context);
        EVP_MD_free(m_digest);
    }
    Hasher(const Hasher &) = delete;
    Hasher &operator=(const Hasher &) = delete;

    // False when OpenSSL could not do it (no provider); the caller hashes another way.
    bool hash(QByteArrayView bytes, unsigned char *digest) {
        unsigned int length = 0;
        return m_digest && m_context && EVP_DigestInit_ex2(m_context, m_digest, nullptr) == 1 &&
               EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size())) == 1 &&
               EVP_DigestFinal_ex(m_context, digest, &length) == 1 && length == 32;
    }

private:
    EVP_MD *m_digest;
    EVP_MD_CTX *m_context;
};

} // namespace

QByteArray sha256::hex(QByteArrayView bytes) {
    thread_local Hasher hasher;
    unsigned char digest[32];
    if (!hasher.hash(bytes, digest))
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
}
