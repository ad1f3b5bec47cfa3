// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Hand-made .xlsx packages for reader tests: the parts Excel writes, each replaceable, so
// a test shows exactly the structure it is about.
namespace xlsxPackage {

using Parts = QList<QPair<QString, QByteArray>>;

// A zip holding the given parts, as bytes.
QByteArray zip(const Parts &parts);

// A complete workbook around one worksheet's <sheetData> content, with optional shared
// strings (<si> items) and cell styles (<numFmts> and <cellXfs> content).
Parts workbook(const QString &sheetData, const QString &sharedItems = QString(),
               const QString &numFmts = QString(), const QString &cellXfs = QString(),
               const QString &workbookPr = QString());

} // namespace xlsxPackage
