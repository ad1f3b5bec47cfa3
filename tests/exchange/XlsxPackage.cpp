// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxPackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <zip.h>

namespace xlsxPackage {

// The parts are written to an archive in a temporary directory, which is read back into memory.
// The directory and archive are deleted when the function returns, after the read.
QByteArray zip(const Parts &parts) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    int error = 0;
    // ZIP_TRUNCATE empties any existing file, so the archive holds only these parts.
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create zip");
    for (const auto &[name, content] : parts) {
        // libzip reads the buffer at zip_close; keep a copy alive until then.
        void *copy = malloc(size_t(content.size()) + 1);
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), 1);
        // The flag marks entry names as UTF-8, so non-ASCII part names keep their bytes.
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    // The archive is written to disk only here, so the file can be read only after this call.
    zip_close(archive);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Builds the smallest package of a single sheet named 数据 that a reader can follow from the root
// rels. Callers pass raw XML fragments: the rows, the shared string items, the number formats,
// extra cellXfs entries, and an element placed before sheets in the workbook. The result goes to
// zip.
Parts workbook(const QString &sheetData, const QString &sharedItems, const QString &numFmts,
               const QString &cellXfs, const QString &workbookPr) {
    // This default-namespace attribute is put on the workbook, worksheet, sst and styleSheet roots
    // alike.
    const QString main =
        QStringLiteral("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    const QString rel =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    Parts parts;
    parts.append({QStringLiteral("[Content_Types].xml"),
                  "<?xml version=\"1.0\"?><Types "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    // Reading starts here: the root relationship leads to xl/workbook.xml.
    parts.append({QStringLiteral("_rels/.rels"),
                  QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                 "relationships\"><Relationship Id=\"rId1\" "
                                 "Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                 "</Relationships>")
                      .arg(rel)
                      .toUtf8()});
    parts.append({QStringLiteral("xl/workbook.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><workbook %1 xmlns:r=\"%2\">%3<sheets>"
                                 "<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                 "</workbook>")
                      .arg(main, rel, workbookPr)
                      .toUtf8()});
    // The targets are relative to xl/. The sheet's r:id "rId1" in workbook.xml resolves through
    // this file to worksheets/sheet1.xml.
    parts.append(
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"%1/worksheet\" "
                        "Target=\"worksheets/sheet1.xml\"/>"
                        "<Relationship Id=\"rId2\" Type=\"%1/sharedStrings\" "
                        "Target=\"sharedStrings.xml\"/>"
                        "<Relationship Id=\"rId3\" Type=\"%1/styles\" Target=\"styles.xml\"/>"
                        "</Relationships>")
             .arg(rel)
             .toUtf8()});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><worksheet %1><sheetData>%2</sheetData>"
                                 "</worksheet>")
                      .arg(main, sheetData)
                      .toUtf8()});
    parts.append({QStringLiteral("xl/sharedStrings.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><sst %1>%2</sst>")
                      .arg(main, sharedItems)
                      .toUtf8()});
    // Style index 0 is always the xf with numFmtId 0, so the cellXfs entries a caller passes take
    // indexes from 1 on.
    parts.append({QStringLiteral("xl/styles.xml"),
                  QStringLiteral("<?xml version=\"1.0\"?><styleSheet %1><numFmts>%2</numFmts>"
                                 "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                                 "<cellXfs><xf numFmtId=\"0\"/>%3</cellXfs></styleSheet>")
                      .arg(main, numFmts, cellXfs)
                      .toUtf8()});
    return parts;
}

} // namespace xlsxPackage
