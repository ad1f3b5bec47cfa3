// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/OperatingManual.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

// The places are the program's own folder first, then ../share/qorvan from it with the ".."
// resolved by cleanPath. For example, /usr/bin gives /usr/bin/操作手册.html and then
// /usr/share/qorvan/操作手册.html.
OperatingManual::OperatingManual(const QString &programDirectory) {
    const QDir program(programDirectory);
    m_places = {
        program.absoluteFilePath(fileName()),
        QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/qorvan/") + fileName()))};
    // The first place is the fallback, so path() and the NotOpened message still name a file when
    // neither place holds one.
    m_path = m_places.first();
    for (const QString &place : m_places) {
        if (QFileInfo(place).isFile()) {
            m_path = place;
            break;
        }
    }
}

bool OperatingManual::browserConfigured() {
    // A set BROWSER is taken as enough, without asking xdg-mime.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // If xdg-mime cannot start, runs past 3 seconds or crashes, the answer is true. Only a normal
    // run that prints nothing counts as no browser.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

QString OperatingManual::fileName() {
    return QStringLiteral("操作手册.html");
}

OperatingManual::Result
OperatingManual::open(const std::function<bool(const QUrl &)> &openDocument) const {
    // openDocument is only called for a file that exists, so Missing and NotOpened stay distinct.
    if (!QFileInfo(m_path).isFile())
        return Result::Missing;
    return openDocument(QUrl::fromLocalFile(m_path)) ? Result::Opened : Result::NotOpened;
}

QString OperatingManual::message(Result result) const {
    switch (result) {
    case Result::Opened:
        return {};
    case Result::Missing: {
        QStringList places;
        for (const QString &place : m_places)
            places << QDir::toNativeSeparators(place);
        // Every place looked in is listed, in the platform's separators, since none of them held
        // the file.
        return QStringLiteral("找不到操作手册. 它应在以下位置之一:\n%1").arg(places.join('\n'));
    }
    case Result::NotOpened:
        // Here the file exists, so only m_path is named for the operator to open by hand.
        return QStringLiteral("没有能打开操作手册的程序. 请用浏览器打开这个文件:\n%1")
            .arg(QDir::toNativeSeparators(m_path));
    }
    return {};
}
