// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingMessages.h"

void RecordingMessages::info(const QString &text, const QString &title) {
    // Every kind goes to one list in the order shown, so tests can read the next-to-last message
    // as well as the last.
    m_shown.append({QStringLiteral("info"), text, title});
}

void RecordingMessages::warning(const QString &text, const QString &title) {
    m_shown.append({QStringLiteral("warning"), text, title});
}

bool RecordingMessages::question(const QString &text, const QString &title) {
    m_shown.append({QStringLiteral("question"), text, title});
    // Scripted answers are used first in, first out; once they run out, every question is answered
    // OK.
    return m_answers.isEmpty() ? true : m_answers.takeFirst();
}

void RecordingMessages::plain(const QString &text, const QString &title) {
    m_shown.append({QStringLiteral("plain"), text, title});
}
