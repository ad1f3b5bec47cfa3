#include "app/Clock.h"

namespace {
QDate &pinnedDate() {
    static QDate date;
    return date;
}
} // namespace

QDate Clock::today() {
    return pinnedDate().isValid() ? pinnedDate() : QDate::currentDate();
}

void Clock::pin(const QDate &date) {
    pinnedDate() = date;
}

void Clock::unpin() {
    pinnedDate() = QDate();
}
