// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/WorkbookReader.h"

#include "exchange/ReadErrors.h"
#include "exchange/XlsReader.h"
#include "exchange/XlsxReader.h"

#include <QFile>

namespace {
// An OLE compound file: a legacy workbook, or an .xlsx that Excel encrypted with a password.
const QByteArray kCompoundFileMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");
} // namespace

SheetReadResult WorkbookReader::read(const QString &path, const SheetRequest &request,
                                     const SheetReadLimits &limits) {
    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return SheetReadResult::failure(readErrors::cannotOpen(path));
        head = file.read(8);
    }
    if (head.startsWith("PK"))
        return XlsxReader(limits).readFile(path, request);
    if (head == kCompoundFileMagic) {
        SheetReadResult result = XlsReader(limits).readFile(path, request);
        // Excel keeps a password-protected .xlsx in a compound file too.
        if (result.error == readErrors::damaged() &&
            path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            result.error = readErrors::encrypted();
        return result;
    }
    return SheetReadResult::failure(readErrors::notWorkbook());
}
