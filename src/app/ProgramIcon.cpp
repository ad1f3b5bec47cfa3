// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramIcon.h"

#include <QDir>

QIcon programIcon() {
    QIcon icon;
    // One picture a size, each drawn for it, so small sizes are not scaled down from 256.
    const QDir pictures(QStringLiteral(":/qorvan/icons"));
    for (const QString &file : pictures.entryList(QDir::Files))
        icon.addFile(pictures.filePath(file));
    return icon;
}
