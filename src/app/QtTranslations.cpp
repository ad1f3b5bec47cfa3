// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

bool installQtTranslations(QCoreApplication &app) {
    const QStringList folders{
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    // qt_zh_CN names the catalogues of every Qt module (qtbase among them); a folder holding
    // only qtbase_zh_CN still covers what the program shows.
    for (const QString &folder : folders) {
        for (const QString &catalogue :
             {QStringLiteral("qt_zh_CN"), QStringLiteral("qtbase_zh_CN")}) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(catalogue, folder))
                continue;
            translator->setParent(&app);
            return QCoreApplication::installTranslator(translator.release());
        }
    }
    return false;
}
