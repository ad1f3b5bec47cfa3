// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/FileDialogs.h"

// File dialogs as modal QFileDialog over the active window; documents open through
// QDesktopServices. Remembers the last folder used while the program runs.
class QtFileDialogs : public FileDialogs {
public:
    QString saveFileName(const QString &title, const QString &defaultName,
                         const QString &filter) override;
    QString openFileName(const QString &title, const QString &filter) override;
    bool openWithAssociatedProgram(const QString &path) override;

private:
    QString startFolder() const;
    void remember(const QString &path);

    QString m_folder;
};
