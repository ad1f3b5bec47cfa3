// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Messages.h"

#include "data/DatabaseError.h"

// Returns true only when the action runs to its end. A DatabaseError or other std::exception
// becomes a warning box and false.
bool Messages::guard(const std::function<void()> &action) {
    try {
        action();
        return true;
    } catch (const DatabaseError &error) {
        warning(error.message(), QStringLiteral("系统消息"));
    } catch (const std::exception &error) {
        // The exception's what() text is read in the local 8-bit encoding and placed after the
        // failure prefix, under the default title.
        warning(QStringLiteral("操作失败: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}
