// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UnexpectedError.h"

#include <new>

QString unexpectedErrorText(const std::exception_ptr &error) {
    const QString notDone = QStringLiteral("程序出错, 操作没有完成");
    try {
        // A null pointer skips the rethrow and falls through to the plain not-done text at the
        // end.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("内存不足, 操作没有完成");
    } catch (const std::exception &caught) {
        // The program's own failures carry their Chinese text as UTF-8.
        const QString reason = QString::fromUtf8(caught.what());
        // An exception whose what() is empty gets only the not-done text; otherwise its reason
        // follows after a colon.
        return reason.isEmpty() ? notDone : notDone + QStringLiteral(": ") + reason;
    } catch (...) {
    }
    return notDone;
}
