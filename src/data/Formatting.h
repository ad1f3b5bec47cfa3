// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Number, date and text-length rules shared by windows, exports and prints. QtCore only,
// so logic classes may use them too.
namespace formatting {

// Quantities (stock, workload, rates) are floating numbers: a quantity counts as zero within
// 1e-7, and a > b when a - b > 1e-7. Amounts are Money and compare exactly.
constexpr double kEpsilon = 1e-7;
bool isZero(double value);
bool greater(double a, double b);

// A quantity rounded to two decimals, halves away from zero as written in decimal (1.005 gives
// 1.01 despite its binary form).
double roundToCents(double value);

// Two decimals, no separators: the printed form ("1234.50").
QString formatAmount(Money value);
// Thousands separators and the decimals that are not zero: voucher and ledger cells ("1,234.5").
QString amountCellText(Money value);
// amountCellText of an amount, or an empty text for none.
QString optionalAmountText(const std::optional<Money> &value);
// amountCellText, or an empty text for 0: amount cells of voucher lines.
QString nonZeroAmountText(Money value);
// Thousands separators and exactly two decimals: report figures ("1,234.50"), so the decimal
// points of a column line up.
QString groupedAmount(Money value);
// groupedAmount, or an empty text for 0 / for none: report cells that stay empty.
QString nonZeroGroupedAmount(Money value);
QString optionalGroupedAmount(const std::optional<Money> &value);
// A quantity with thousands separators and its decimals ("1,234.5"); nonZero… is empty for 0.
QString quantityCellText(double value);
QString nonZeroQuantityText(double value);
QString optionalQuantityText(const std::optional<double> &value);
// A quantity without separators or trailing zeros ("1234.5", "0").
QString plainNumber(double value);
// plainNumber of a stored quantity, or an empty text for NULL.
QString optionalNumberText(const QVariant &value);
// Reads a typed or shown quantity, its separators and blanks as Money::ungrouped allows; empty
// is 0; nullopt when the text is not a number. Amounts are read with Money::parse.
std::optional<double> parseNumber(const QString &text);

// Year, month and day joined by "-" without leading zeros: 2012-3-5.
QString formatDate(const QDate &date);
// Accepts "2012-3-5", "2012-03-05" and "2012/3/5".
QDate parseDate(const QString &text);

// Length in bytes of the Chinese code page: every non-ASCII character counts 2.
int byteLength(const QString &text);

} // namespace formatting
