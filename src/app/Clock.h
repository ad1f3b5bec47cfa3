#pragma once

#include <QDate>

// The only source of today's date; tests pin it.
class Clock {
public:
    static QDate today();
    static void pin(const QDate &date);
    static void unpin();
};
