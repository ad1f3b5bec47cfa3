// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon, drawn from packaging/qorvan.svg at every size the desktop asks for;
// the same pictures the package installs into the icon theme.
QIcon programIcon();
