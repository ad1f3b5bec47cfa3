// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// Dates are stored as 'YYYY-MM-DD' text. A period is a month of the account set's year, so
// "month(入账日期)=m" becomes a range on that text, which the date indexes can serve.
namespace sqlDates {

QString toText(const QDate &date);
QDate fromText(const QString &text);
// The bound values for "<column> between ? and ?" over one month.
QVariantList monthBounds(int year, int month);

} // namespace sqlDates
