// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ApplicationNames.h"

#include <QCoreApplication>

void nameApplication() {
    // DataDirectory::defaultRoot's AppDataLocation is derived from this name, so changing it moves
    // the data folder.
    QCoreApplication::setApplicationName(QStringLiteral("qorvan"));
}
