// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The only way to ask for a file or hand a file to the desktop. Production shows
// QFileDialog and uses QDesktopServices; tests install a recording implementation with
// scripted answers so no test blocks on a modal dialog.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The file to write, or empty when the operator cancelled. defaultName is the proposed
    // file name without folder; filter in QFileDialog form ("Excel文件 (*.xlsx)").
    virtual QString saveFileName(const QString &title, const QString &defaultName,
                                 const QString &filter) = 0;
    // The file to read, or empty when the operator cancelled.
    virtual QString openFileName(const QString &title, const QString &filter) = 0;
    // Opens a document with the program associated with its type; false when none started.
    virtual bool openWithAssociatedProgram(const QString &path) = 0;
};
