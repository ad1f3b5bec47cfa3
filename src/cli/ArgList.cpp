// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ArgList.h"

// Removes options and their values from the command's word list as they are asked for, so that
// whatever is left at the end is reported as unrecognised. A missing value is kept as the error,
// which leftover() reports in preference to the remaining words. Options should be taken before
// takePositional, which returns the first word not starting with "--" and would otherwise return
// an option's value.
std::optional<QString> ArgList::take(const QString &name) {
    const int at = int(m_words.indexOf(name));
    if (at < 0)
        return std::nullopt;
    // The name is removed so that leftover reports the missing value instead of the bare name.
    if (at + 1 >= m_words.size()) {
        m_error = QStringLiteral("%1 缺少取值").arg(name);
        m_words.removeAt(at);
        return std::nullopt;
    }
    const QString value = m_words.at(at + 1);
    m_words.remove(at, 2);
    return value;
}

bool ArgList::flag(const QString &name) {
    return m_words.removeAll(name) > 0;
}

std::vector<QStringList> ArgList::takeAll(const QString &name, int values) {
    std::vector<QStringList> found;
    // Searches again from the start each time, because each removal shifts the words.
    for (int at = int(m_words.indexOf(name)); at >= 0; at = int(m_words.indexOf(name))) {
        // With 3 values, "--where a =" at the end fails; it and everything after it are dropped.
        if (at + values >= m_words.size()) {
            m_error = QStringLiteral("%1 需要 %2 个取值").arg(name).arg(values);
            m_words.remove(at, m_words.size() - at);
            break;
        }
        found.push_back(m_words.mid(at + 1, values));
        m_words.remove(at, values + 1);
    }
    return found;
}

std::optional<QString> ArgList::takePositional() {
    for (int i = 0; i < m_words.size(); ++i) {
        if (!m_words[i].startsWith(QStringLiteral("--")))
            return m_words.takeAt(i);
    }
    return std::nullopt;
}

QString ArgList::leftover() const {
    if (!m_error.isEmpty())
        return m_error;
    return m_words.isEmpty() ? QString() : QStringLiteral("无法识别: %1").arg(m_words.join(' '));
}
