// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <optional>
#include <vector>

// The words of one command after its name: options are taken out one by one, and whatever
// is left over is a usage error.
class ArgList {
public:
    explicit ArgList(QStringList words) : m_words(std::move(words)) {}

    // "--name VALUE"; nullopt when absent. A missing value is recorded as an error.
    std::optional<QString> take(const QString &name);
    bool flag(const QString &name);
    // Every "--where FIELD OP VALUE".
    std::vector<QStringList> takeAll(const QString &name, int values);
    std::optional<QString> takePositional();
    // Unknown or incomplete words, or empty when all were understood.
    QString leftover() const;
    // An option found without its value, or empty.
    QString error() const { return m_error; }

private:
    QStringList m_words;
    QString m_error;
};
