// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingFileDialogs.h"

// Answers are used in the order they were scripted; once none are left, the empty string means the
// dialog was cancelled.
QString RecordingFileDialogs::next() {
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

QString RecordingFileDialogs::saveFileName(const QString &title, const QString &defaultName,
                                           const QString &filter) {
    // Every request is recorded, including those answered with a cancel.
    m_asked.append({QStringLiteral("save"), title, defaultName, filter});
    return next();
}

QString RecordingFileDialogs::openFileName(const QString &title, const QString &filter) {
    m_asked.append({QStringLiteral("open"), title, QString(), filter});
    return next();
}

bool RecordingFileDialogs::openWithAssociatedProgram(const QString &path) {
    // The path is recorded whatever the result; m_openSucceeds starts true.
    m_opened.append(path);
    return m_openSucceeds;
}
