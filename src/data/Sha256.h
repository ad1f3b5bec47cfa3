// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 through OpenSSL, which uses the processor's SHA instructions: the posting chain
// hashes every voucher of a year when it is posted and verified, five times faster so than
// with QCryptographicHash. The same digest either way.
namespace sha256 {
// The digest as 64 lowercase hex digits.
QByteArray hex(QByteArrayView bytes);
} // namespace sha256
