// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Messages.h"

#include <QList>
#include <QString>

// Records every message instead of showing it; questions take scripted answers (OK when
// none is scripted).
class RecordingMessages : public Messages {
public:
    struct Shown {
        QString kind; // "info", "warning", "question", "plain"
        QString text;
        QString title;
    };

    void info(const QString &text, const QString &title) override;
    void warning(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title) override;
    void plain(const QString &text, const QString &title) override;

    void answerNext(bool ok) { m_answers.append(ok); }
    const QList<Shown> &shown() const { return m_shown; }
    // The text of the last message, or empty when none was shown.
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    QString lastTitle() const { return m_shown.isEmpty() ? QString() : m_shown.last().title; }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<bool> m_answers;
};
