#pragma once

#include <QIcon>

// The program's icon, drawn from packaging/qorvan.svg at every size the desktop asks for;
// the same pictures the package installs into the icon theme.
QIcon programIcon();
