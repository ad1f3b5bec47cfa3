// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/FileDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers file dialogs from a script (cancel when nothing is scripted) and records what
// was asked and which documents were to be opened.
class RecordingFileDialogs : public FileDialogs {
public:
    struct Asked {
        QString kind; // "save" or "open"
        QString title;
        QString defaultName;
        QString filter;
    };

    QString saveFileName(const QString &title, const QString &defaultName,
                         const QString &filter) override;
    QString openFileName(const QString &title, const QString &filter) override;
    bool openWithAssociatedProgram(const QString &path) override;

    // The next dialog returns this path; an empty path cancels it.
    void answerNext(const QString &path) { m_answers.append(path); }
    const QList<Asked> &asked() const { return m_asked; }
    const QStringList &opened() const { return m_opened; }
    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }

private:
    QString next();

    QStringList m_answers;
    QList<Asked> m_asked;
    QStringList m_opened;
    bool m_openSucceeds = true;
};
