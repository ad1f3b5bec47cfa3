// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>

// The only source of today's date; tests pin it.
class Clock {
public:
    static QDate today();
    // Today's date (pinned or not) at the current time of day.
    static QDateTime now();
    static void pin(const QDate &date);
    static void unpin();
};
