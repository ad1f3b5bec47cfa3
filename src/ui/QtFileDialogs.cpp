// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtFileDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

// When the remembered folder is unset or no longer a folder, falls back to the Documents location,
// and to the home folder where the platform reports no Documents location.
QString QtFileDialogs::startFolder() const {
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return m_folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// A cancelled dialog returns an empty path and leaves the remembered folder as it was; a chosen
// "/a/b/x.xlsx" remembers "/a/b".
void QtFileDialogs::remember(const QString &path) {
    if (!path.isEmpty())
        m_folder = QFileInfo(path).absolutePath();
}

QString QtFileDialogs::saveFileName(const QString &title, const QString &defaultName,
                                    const QString &filter) {
    // The suggested name is joined to the start folder, so the dialog opens there with the name
    // filled in.
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), title, QDir(startFolder()).filePath(defaultName), filter);
    remember(path);
    return path;
}

QString QtFileDialogs::openFileName(const QString &title, const QString &filter) {
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder(), filter);
    remember(path);
    return path;
}

bool QtFileDialogs::openWithAssociatedProgram(const QString &path) {
    // True when the desktop could hand the file's URL to a program.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
