// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Clock.h"

namespace {
QDate &pinnedDate() {
    // A default-constructed QDate is invalid, and that is what marks the clock as not pinned.
    static QDate date;
    return date;
}
} // namespace

QDate Clock::today() {
    // Invalid means unpinned, which is also the state unpin restores.
    return pinnedDate().isValid() ? pinnedDate() : QDate::currentDate();
}

QDateTime Clock::now() {
    // Only the date is pinned; the time of day is always the real one.
    return QDateTime(today(), QTime::currentTime());
}

void Clock::pin(const QDate &date) {
    pinnedDate() = date;
}

void Clock::unpin() {
    pinnedDate() = QDate();
}
