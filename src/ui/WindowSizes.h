// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

namespace windowSizes {

// The main window's size as the windows are laid out for.
constexpr QSize kMainWindow{800, 599};

// The size of the main window (the desk) that `parent` belongs to, through the windows opened
// from it; kMainWindow without one.
QSize deskSize(const QWidget *parent);
// A list window grows with the main window: its grid keeps the main window's width − 30 and
// height − 200, so the window is its specified size (laid out for an 800 × 599 main window)
// plus what the main window has more, never smaller than specified and never larger than
// the screen.
QSize listWindowSize(const QSize &desk, const QSize &specified, const QWidget *parent = nullptr);

// The list windows of master data and assets: laid out as 799 × 500.
QSize gridWindowSize(const QSize &desk);

} // namespace windowSizes
