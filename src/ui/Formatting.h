#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Number, date and text-length rules shared by windows, exports and prints. QtCore only,
// so logic classes may use them too.
namespace formatting {

constexpr double kEpsilon = 1e-7;

// A value counts as zero within 1e-7; a > b when a - b > 1e-7.
bool isZero(double value);
bool greater(double a, double b);

// Rounded to whole cents, halves away from zero (1.005 gives 1.01 despite its binary form).
double roundToCents(double value);

// Two decimals, no separators: the printed form ("1234.50").
QString formatAmount(double value);
// Thousands separators and all decimals, without binary artefacts: 0.1 + 0.2 gives "0.3".
QString amountCellText(double value);
// amountCellText of a value, or an empty text for none.
QString optionalAmountText(const std::optional<double> &value);
// Thousands separators and exactly two decimals: report figures ("1,234.50").
QString groupedAmount(double value);
// No separators, no trailing zeros ("1234.5", "0").
QString plainNumber(double value);
// plainNumber of a stored number, or an empty text for NULL.
QString optionalNumberText(const QVariant &value);
// Reads a typed or shown amount: commas and blanks removed, empty is 0; nullopt when the
// text is not a number.
std::optional<double> parseAmount(const QString &text);

// Year, month and day joined by "-" without leading zeros: 2012-3-5.
QString formatDate(const QDate &date);
// Accepts "2012-3-5", "2012-03-05" and "2012/3/5".
QDate parseDate(const QString &text);

// Length in bytes of the Chinese code page: every non-ASCII character counts 2.
int byteLength(const QString &text);

} // namespace formatting
