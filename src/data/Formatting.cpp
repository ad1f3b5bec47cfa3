// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Formatting.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace formatting {

namespace {

// Fifteen significant digits are exact for a double; more show binary noise.
QString roundTripDigits(double value) {
    // Integer digits decide how many decimals fit in fifteen significant ones, and a value below 1
    // counts as one digit; 0.1 + 0.2 therefore gets six decimals and prints as "0.3".
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    // Sums of many amounts carry errors near the 15th digit; six decimals are more than any
    // amount or quantity is typed with.
    const int decimals = std::clamp(15 - integerDigits, 0, 6);
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only after a point, so "1200" keeps its zeros; 1234.5 is written as
    // "1234.500000" and cut to "1234.5".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -1e-9 is written as "-0.000000" and cut down to "-0"; it is
    // shown as "0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace

bool isZero(double value) {
    return std::fabs(value) <= kEpsilon;
}

bool greater(double a, double b) {
    return a - b > kEpsilon;
}

double roundToCents(double value) {
    // NaN, infinities and magnitudes from 1e15 up come back unchanged, because fifteen integer
    // digits leave no decimal digit to round on.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return value;
    // The decimal the value stands for, to 15 significant digits; its third decimal alone
    // decides a half away from zero.
    const double magnitude = std::fabs(value);
    const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    // At least three decimals are asked for, so the deciding digit always exists. For 1.005 the
    // text is "1.00500000000000", which gives 100 cents; the third decimal, '5', adds one, and the
    // result is 1.01. The sign is put back last, so -1.005 gives -1.01.
    const QString text = QString::number(magnitude, 'f', std::clamp(15 - integerDigits, 3, 15));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    qint64 cents = text.left(point).toLongLong() * 100 + text.mid(point + 1, 2).toLongLong();
    // A carry stays exact in integer cents: 0.995 gives 99 cents plus one, which is 1.00.
    if (text.at(point + 3) >= QLatin1Char('5'))
        ++cents;
    return (value < 0 ? -double(cents) : double(cents)) / 100.0;
}

QString formatAmount(Money value) {
    return value.fixedText();
}

QString amountCellText(Money value) {
    return value.cellText();
}

QString optionalAmountText(const std::optional<Money> &value) {
    return value ? amountCellText(*value) : QString();
}

QString nonZeroAmountText(Money value) {
    return value.isZero() ? QString() : amountCellText(value);
}

QString quantityCellText(double value) {
    // Only the whole part of plainNumber's text is grouped: -1234.5 gives "-1,234.5".
    const QString plain = plainNumber(value);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it, so "1234"
        // becomes "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped +
           (point < 0 ? QString() : digits.mid(point));
}

QString nonZeroQuantityText(double value) {
    return isZero(value) ? QString() : quantityCellText(value);
}

QString optionalQuantityText(const std::optional<double> &value) {
    return value ? quantityCellText(*value) : QString();
}

QString optionalNumberText(const QVariant &value) {
    return value.isNull() ? QString() : plainNumber(value.toDouble());
}

QString plainNumber(double value) {
    return roundTripDigits(value);
}

QString groupedAmount(Money value) {
    return value.groupedText();
}

QString nonZeroGroupedAmount(Money value) {
    return value.isZero() ? QString() : groupedAmount(value);
}

QString optionalGroupedAmount(const std::optional<Money> &value) {
    return value ? groupedAmount(*value) : QString();
}

std::optional<double> parseNumber(const QString &text) {
    // Separators and blanks as in amounts: "1,50" is refused, never read as 150.
    const Money::Ungrouped plain = Money::ungrouped(text);
    if (plain.error != Money::ParseError::None)
        return std::nullopt;
    const QString &cleaned = plain.text;
    if (cleaned.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatDate(const QDate &date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate parseDate(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks only digit counts, so an impossible day such as 2012-2-30 gives an
    // invalid QDate, just as a text that does not match does.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

int byteLength(const QString &text) {
    int length = 0;
    // Counts UTF-16 units, so a character stored as a surrogate pair counts 4.
    for (QChar c : text)
        length += c.unicode() < 0x80 ? 1 : 2;
    return length;
}

} // namespace formatting
