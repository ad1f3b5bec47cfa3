// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Messages.h"

// Messages shown as modal QMessageBox over the active window.
class MessageBoxMessages : public Messages {
public:
    void info(const QString &text, const QString &title) override;
    void warning(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title) override;
    void plain(const QString &text, const QString &title) override;
};
