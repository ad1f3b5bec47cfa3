// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxReader.h"

#include <cstddef>
#include <cstdint>

// Any bytes must give a sheet or an error text: no crash, no hang, no runaway memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SheetReadLimits limits;
    limits.maxRows = 10000;
    limits.maxCells = 100000;
    limits.maxUnpackedBytes = 8 * 1024 * 1024;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const SheetReadResult result = XlsxReader(limits).readBytes(bytes);
    if (result.sheet.has_value() == !result.error.isEmpty())
        __builtin_trap();
    return 0;
}
