// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <memory>

// The application object of a command that draws (charts to a file): the widgets' application
// with the program's Chinese font, off screen when there is no display.
std::unique_ptr<QCoreApplication> makeWidgetApplication(int &argc, char **argv);
// Whether the running application can draw widgets.
bool widgetApplicationRunning();
