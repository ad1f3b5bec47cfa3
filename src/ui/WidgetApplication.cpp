// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WidgetApplication.h"

#include "app/QtTranslations.h"
#include "ui/WindowFont.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

std::unique_ptr<QCoreApplication> makeWidgetApplication(int &argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Outside a desktop session (cron, ssh) there is no runtime folder; Qt would make one and
    // print a warning among the command's output. A private folder of our own says nothing.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder =
            QDir::temp().filePath(QStringLiteral("qorvan-runtime-%1").arg(::getuid()));
        if (QDir().mkpath(folder) &&
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
#endif
    auto widgets = std::make_unique<QApplication>(argc, argv);
    applyChineseFont(*widgets);
    installQtTranslations(*widgets);
    return widgets;
}

bool widgetApplicationRunning() {
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
