// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlDates.h"

namespace sqlDates {

// Dates are written as 'YYYY-MM-DD' text, so comparing the text orders them as dates.
QString toText(const QDate &date) {
    return date.toString(Qt::ISODate);
}

QDate fromText(const QString &text) {
    // Reads only the first ten characters, so a time after the date is ignored.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QVariantList monthBounds(int year, int month) {
    // For 2024 and 2 the bounds are '2024-02-01' and '2024-02-29'.
    const QDate first(year, month, 1);
    return {toText(first), toText(first.addDays(first.daysInMonth() - 1))};
}

} // namespace sqlDates
