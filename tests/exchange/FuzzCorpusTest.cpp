// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every input the fuzzer keeps goes through the reader in the ordinary test run as well.
TEST(FuzzCorpusTest, EveryCorpusFileReadsOrFailsCleanly) {
    const QDir corpus(QStringLiteral(QORVAN_FUZZ_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    SheetReadLimits limits;
    limits.maxRows = 10000;
    limits.maxUnpackedBytes = 8 * 1024 * 1024;
    for (const QString &name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const SheetReadResult result = XlsxReader(limits).readBytes(file.readAll());
        EXPECT_NE(result.sheet.has_value(), !result.error.isEmpty()) << name.toStdString();
    }
}

} // namespace
