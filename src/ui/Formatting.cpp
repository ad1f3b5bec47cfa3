/*
 * Converts amounts, quantities and dates between doubles or QDate and the texts that are shown,
 * typed, printed and exported, and measures text length in code-page bytes. The display forms
 * start from plainNumber, which keeps only the digits a double holds reliably and trims trailing
 * zeros. amountCellText and groupedAmount then insert thousands separators through groupThousands,
 * the latter after rounding to cents. parseAmount and parseDate read these texts back, separators
 * and unpadded dates included.
 */
#include "ui/Formatting.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace formatting {

namespace {

// Fifteen significant digits are exact for a double; more show binary noise.
QString roundTripDigits(double value) {
    const double magnitude = std::fabs(value);
    // These are the digits before the point. 1234.5 gives floor(log10) = 3, hence 4. Anything
    // under 1 counts as 1.
    const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    // Sums of many amounts carry errors near the 15th digit; six decimals are more than any
    // amount or quantity is typed with.
    const int decimals = std::clamp(15 - integerDigits, 0, 6);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -1e-9 prints as "-0.000000", is trimmed to "-0" and is shown as "0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QString groupThousands(const QString &digits) {
    QString grouped;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

bool isZero(double value) {
    return std::fabs(value) <= kEpsilon;
}

bool greater(double a, double b) {
    return a - b > kEpsilon;
}

double roundToCents(double value) {
    // The nudge is far below a cent and far above the binary error of typed amounts.
    const double nudge = value >= 0 ? 1e-9 : -1e-9;
    return std::round(value * 100.0 + nudge) / 100.0;
}

QString formatAmount(double value) {
    QString text = QString::number(value, 'f', 2);
    // Any negative value under half a cent prints as "-0.00".
    if (text == QStringLiteral("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString amountCellText(double value) {
    const QString plain = plainNumber(value);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString unsignedText = negative ? plain.mid(1) : plain;
    // A whole number has no point, so the fraction stays empty and only the integer part is
    // grouped.
    const int point = unsignedText.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? unsignedText : unsignedText.left(point);
    const QString fraction = point < 0 ? QString() : unsignedText.mid(point);
    return (negative ? QStringLiteral("-") : QString()) + groupThousands(integerPart) + fraction;
}

QString optionalAmountText(const std::optional<double> &value) {
    return value ? amountCellText(*value) : QString();
}

QString optionalNumberText(const QVariant &value) {
    return value.isNull() ? QString() : plainNumber(value.toDouble());
}

QString plainNumber(double value) {
    return roundTripDigits(value);
}

QString groupedAmount(double value) {
    QString text = QString::number(roundToCents(value), 'f', 2);
    if (text == QStringLiteral("-0.00"))
        text = QStringLiteral("0.00");
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const int point = digits.indexOf(QLatin1Char('.'));
    // The 'f', 2 form always has a point, so left(point) is the whole integer part.
    return (negative ? QStringLiteral("-") : QString()) + groupThousands(digits.left(point)) +
           digits.mid(point);
}

std::optional<double> parseAmount(const QString &text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char(','));
    cleaned.remove(QLatin1Char(' '));
    // An empty or blank text reads as 0, not as a failure.
    if (cleaned.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    // Stray characters fail the conversion, and a result that is infinite or NaN is refused the
    // same way.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatDate(const QDate &date) {
    if (!date.isValid())
        return {};
    // arg adds no padding, which gives "2012-3-5".
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate parseDate(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks only the shape of the text. An impossible day such as 2012-2-30 gives an
    // invalid QDate.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

int byteLength(const QString &text) {
    int length = 0;
    // The count runs over UTF-16 units, so "费用" counts 4 and a character outside the BMP counts 4
    // through its two surrogates.
    for (QChar c : text)
        length += c.unicode() < 0x80 ? 1 : 2;
    return length;
}

} // namespace formatting
