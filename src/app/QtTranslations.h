// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Loads Qt's own Simplified Chinese texts (file dialogs, the text boxes' context menu, print
// dialogs, the command-line help) into `app`, whatever the system's language: the program
// speaks Chinese everywhere. Looks in Qt's translations folder, then in `translations` beside
// the program. Returns whether they were found.
bool installQtTranslations(QCoreApplication &app);
