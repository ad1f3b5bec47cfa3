// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor() {
    // Only a QGuiApplication has an override cursor. Under a plain QCoreApplication nothing
    // changes, and the destructor makes the same check, so every set is paired with exactly one
    // restore.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
