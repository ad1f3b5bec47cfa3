// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowSizes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace windowSizes {

QSize deskSize(const QWidget *parent) {
    if (!parent)
        return kMainWindow;
    // The outermost window: a window opened from another window (a statement from 经营概况)
    // takes the same size as from the main window's menu.
    const QWidget *desk = parent->window();
    while (desk->parentWidget())
        desk = desk->parentWidget()->window();
    return desk->size();
}

QSize listWindowSize(const QSize &desk, const QSize &specified, const QWidget *parent) {
    QSize size = specified.expandedTo(specified + (desk - kMainWindow));
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Leave room for the window's frame and title bar.
        const QSize available = screen->availableGeometry().size() - QSize(16, 40);
        size = size.boundedTo(available.expandedTo(QSize(1, 1)));
    }
    return size;
}

QSize gridWindowSize(const QSize &desk) {
    return listWindowSize(desk, {799, 500});
}

} // namespace windowSizes
