// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// The only way to show a message box. Production shows QMessageBox; tests install a
// recording implementation with scripted answers so no test blocks on a modal box.
class Messages {
public:
    virtual ~Messages() = default;

    // Information icon, OK.
    virtual void info(const QString &text, const QString &title = QStringLiteral("系统消息")) = 0;
    // Warning icon, OK.
    virtual void warning(const QString &text,
                         const QString &title = QStringLiteral("系统消息")) = 0;
    // OK/Cancel question; true on OK.
    virtual bool question(const QString &text, const QString &title = QStringLiteral("注意")) = 0;
    // No icon.
    virtual void plain(const QString &text, const QString &title = QStringLiteral("温馨提示")) = 0;

    // Runs an action and shows a database failure instead of letting it escape the handler.
    bool guard(const std::function<void()> &action);
};
