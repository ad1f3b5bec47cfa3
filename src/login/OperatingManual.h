// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The operating manual, an HTML file: beside the program in the build folder, in
// ../share/qorvan from the program once installed (/usr/bin/qorvan, /usr/share/qorvan).
class OperatingManual {
public:
    enum class Result { Opened, Missing, NotOpened };

    explicit OperatingManual(const QString &programDirectory);

    static QString fileName();
    // Whether the desktop names a program for web pages ($BROWSER, or xdg-mime's default for
    // text/html). xdg-open with none set opens nothing and says nothing; when it cannot be
    // told (no xdg-mime), the desktop is left to try.
    static bool browserConfigured();
    // The first place that holds the manual; the place beside the program when none does.
    const QString &path() const { return m_path; }

    // Hands the file to openDocument, which opens it with the program the system associates
    // with it (QDesktopServices::openUrl in the program).
    Result open(const std::function<bool(const QUrl &)> &openDocument) const;

    // What to tell the operator when the manual could not be shown: where it was looked for.
    QString message(Result result) const;

private:
    QStringList m_places;
    QString m_path;
};
