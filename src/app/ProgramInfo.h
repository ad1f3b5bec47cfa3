// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the program says about itself. The version is the build's project version, so the
// package, `qorvan-cli --version` and 关于 always agree.
namespace programInfo {

QString name();
QString version();
// The text of 关于: name, version and a line on what the program is for.
QString aboutText();

} // namespace programInfo
