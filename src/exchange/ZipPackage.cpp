// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/ZipPackage.h"

#include "exchange/ReadErrors.h"

#include <QFile>
#include <algorithm>
#include <zip.h>

namespace {

// Opening failed: a cut workbook is damaged, anything else is no workbook at all.
[[noreturn]] void failOpen(int code, const QByteArray &head) {
    // Only ZIP_ER_NOZIP combined with a head that does not start like a workbook counts as no
    // workbook. A plain text file gives NOZIP and has no "PK" signature, so it is not a workbook.
    // A cut .xlsx also gives NOZIP, but its head still names "[Content_Types].xml", so it is
    // damaged. Any other open error is damaged too.
    if (code == ZIP_ER_NOZIP && !ZipPackage::startsLikeWorkbook(head))
        throw ReadFailure{readErrors::notWorkbook()};
    throw ReadFailure{readErrors::damaged()};
}

} // namespace

ZipPartDevice::ZipPartDevice(zip_file_t *file, qint64 &budget, qint64 limit, qint64 declared)
    : m_file(file), m_budget(budget), m_limit(limit), m_declared(declared) {
    // The device is opened read-only at once so that a reader can call read() on it straight away.
    QIODevice::open(QIODevice::ReadOnly);
}

ZipPartDevice::~ZipPartDevice() {
    zip_fclose(m_file);
}

qint64 ZipPartDevice::readData(char *data, qint64 maxSize) {
    // Once a read has failed, every later read returns -1 without calling libzip again, and the
    // reason stays for throwIfFailed.
    if (!m_failure.isEmpty())
        return -1;
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (n < 0) {
        m_failure = readErrors::damaged();
        return -1;
    }
    // The declared sizes may lie; count what really comes out. A part that unpacks to more
    // than it declared was made to pass the check at opening: refuse it as the bomb it is.
    m_budget -= n;
    m_consumed += n;
    // m_budget is the package's own counter, so every part opened from it draws on one total. With
    // a budget of 100 MB, a first part that unpacked 60 MB leaves 40 MB for the rest. A declared
    // size of -1 turns off the per-part check.
    if (m_budget < 0 || (m_declared >= 0 && m_consumed > m_declared)) {
        m_failure = readErrors::unpackedTooLarge(m_limit);
        return -1;
    }
    return n;
}

// A reader only sees -1 from the device; this turns that into the real reason instead of a parse
// error.
void ZipPartDevice::throwIfFailed() const {
    if (!m_failure.isEmpty())
        throw ReadFailure{m_failure};
}

std::unique_ptr<ZipPackage> ZipPackage::fromFile(const QString &path, qint64 budget) {
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        QFile file(path);
        // The head is only used to classify the failure. A file that cannot be read gives an empty
        // head, and with NOZIP that means not a workbook.
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
        failOpen(code, head);
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<ZipPackage>(new ZipPackage(zip, budget));
}

std::unique_ptr<ZipPackage> ZipPackage::fromBytes(const QByteArray &bytes, qint64 budget) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // The code is taken before zip_error_fini clears the error.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!zip) {
        // When the open fails, the source still belongs to the caller. When it succeeds, the zip
        // owns it.
        if (source)
            zip_source_free(source);
        failOpen(code, bytes.left(512));
    }
    return std::unique_ptr<ZipPackage>(new ZipPackage(zip, budget));
}

ZipPackage::~ZipPackage() {
    // The package is read-only, so it is closed without writing anything back.
    zip_discard(m_zip);
}

long long ZipPackage::locate(const QString &name) const {
    // Part names match without regard to case; the result is -1 when the name is missing.
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
}

std::unique_ptr<ZipPartDevice> ZipPackage::open(const QString &name) {
    const zip_int64_t index = locate(name);
    if (index < 0)
        return nullptr;
    // Refused before a byte is unpacked when the part says it is too big.
    const qint64 declared = declaredSize(index);
    // This compares against the budget left, not the whole limit. A part with no declared size
    // (-1) passes here and is only checked while it unpacks.
    if (declared > m_budget)
        throw ReadFailure{readErrors::unpackedTooLarge(m_limit)};
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        // These libzip codes mean the part needs a password, so they report encrypted rather than
        // damaged.
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            throw ReadFailure{readErrors::encrypted()};
        throw ReadFailure{readErrors::damaged()};
    }
    return std::make_unique<ZipPartDevice>(file, m_budget, m_limit, declared);
}

qint64 ZipPackage::declaredSize(long long index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The result is -1 for a missing part (negative index), a failed stat, or an entry that gives
    // no size.
    if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(stat.size);
}

qint64 ZipPackage::declaredSize(const QString &name) const {
    // Clamped so that an unknown size reads as 0 rather than -1.
    return std::max<qint64>(declaredSize(locate(name)), 0);
}

bool ZipPackage::startsLikeWorkbook(const QByteArray &head) {
    // A local file header: signature, then the name's length at 26 and the name at 30.
    if (head.size() < 30 || !head.startsWith("PK\x03\x04"))
        return false;
    // The name length is a little-endian 16-bit value at offsets 26 and 27. For example, bytes
    // 0x13 0x00 give 19, the length of "[Content_Types].xml".
    const int length = uchar(head.at(26)) | (uchar(head.at(27)) << 8);
    const QByteArray name = head.mid(30, length);
    // The size check refuses a head that was cut inside the name itself.
    return name.size() == length && (name == "[Content_Types].xml" || name.startsWith("_rels/") ||
                                     name.startsWith("xl/") || name.startsWith("docProps/"));
}
