// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/ReadErrors.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

struct zip;
typedef struct zip zip_t;
struct zip_file;
typedef struct zip_file zip_file_t;

// One part of a zip package, unpacked piece by piece as a reader asks for it, so a large
// worksheet never sits in memory whole. Counts what comes out against the package's budget and
// against the size the part declares, and stops the moment either is passed.
class ZipPartDevice : public QIODevice {
public:
    // declared: the unpacked size the package gives for the part, or -1 when it gives none.
    ZipPartDevice(zip_file_t *file, qint64 &budget, qint64 limit, qint64 declared);
    ~ZipPartDevice() override;

    bool isSequential() const override { return true; }
    // Unpacked bytes handed out so far.
    qint64 consumed() const { return m_consumed; }
    // Throws the reason the part stopped early (damaged, over budget), if any.
    void throwIfFailed() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 &m_budget;
    qint64 m_limit;
    qint64 m_declared;
    qint64 m_consumed = 0;
    QString m_failure;
};

// A zip package (an .xlsx) opened from a file or from bytes, its parts read on demand within
// a byte budget shared by all parts. A file that is no zip, or a cut one, throws ReadFailure.
// A part that declares or unpacks to more than the budget left is refused before or while it
// unpacks, so a zip bomb costs no more than the budget.
class ZipPackage {
public:
    static std::unique_ptr<ZipPackage> fromFile(const QString &path, qint64 budget);
    // The bytes must outlive the package.
    static std::unique_ptr<ZipPackage> fromBytes(const QByteArray &bytes, qint64 budget);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // The part unpacking as it is read, or nullptr when the package has no such part. Throws
    // when the part declares more than the budget left.
    std::unique_ptr<ZipPartDevice> open(const QString &name);
    // The unpacked size the package declares for a part; 0 when it has none.
    qint64 declaredSize(const QString &name) const;

    // True when the bytes begin a zip whose first part is one of a workbook's: a file that
    // was cut short, as opposed to something that never was a workbook.
    static bool startsLikeWorkbook(const QByteArray &head);

private:
    ZipPackage(zip_t *zip, qint64 budget) : m_zip(zip), m_limit(budget), m_budget(budget) {}
    long long locate(const QString &name) const;
    qint64 declaredSize(long long index) const;

    zip_t *m_zip;
    qint64 m_limit;
    qint64 m_budget;
};
