// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Money.h"

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Example: "1234567" gets commas before the 2 and the 5, which gives "1,234,567".
QString groupThousands(const QString &digits) {
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

// Sign, whole yuan and the two cent digits of an amount.
struct Parts {
    bool negative;
    QString yuan;
    QString cents;
};

Parts partsOf(qint64 cents) {
    // Unsigned, so the most negative value has a magnitude too.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    // Cents are padded to two digits, so 5 cents is "05" and -5 cents later reads "-0.05".
    return {cents < 0, QString::number(magnitude / 100),
            QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'))};
}

QString joined(const Parts &parts, const QString &yuan, bool trimCents) {
    QString text = parts.negative ? QStringLiteral("-") : QString();
    text += yuan;
    QString cents = parts.cents;
    // Trimming turns "50" into "5" and "00" into nothing; with no cents left, no point is written,
    // so 1200.00 shows as "1200".
    if (trimCents) {
        while (cents.endsWith(QLatin1Char('0')))
            cents.chop(1);
    }
    if (!cents.isEmpty())
        text += QLatin1Char('.') + cents;
    return text;
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNumberCharacter(QChar c) {
    return isAsciiDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.') ||
           c == QLatin1Char('+') || c == QLatin1Char('-');
}

// "1,234,567": a first group of one to three digits that does not start with 0 (nobody
// writes 500 as "0,500", but "0,500" may well mean a half), then groups of exactly three.
bool groupedCorrectly(QStringView whole) {
    // Each group is checked: "1,50" fails on its two-digit group, "0,500" on its leading zero,
    // ",123" on an empty first group, and "1,,234" on an empty middle group.
    const QList<QStringView> groups = whole.split(QLatin1Char(','));
    const QStringView first = groups.first();
    if (first.isEmpty() || first.size() > 3 || first.at(0) == QLatin1Char('0'))
        return false;
    for (qsizetype g = 1; g < groups.size(); ++g) {
        if (groups.at(g).size() != 3)
            return false;
    }
    return true;
}

} // namespace

MoneyOverflow::MoneyOverflow()
    : DatabaseError(QStringLiteral("金额合计超出本软件能精确计算的范围,操作未完成")) {}

Money Money::fromRatio(__int128 numerator, __int128 denominator) {
    // A zero denominator has no result; it is reported as MoneyOverflow, like any result out of
    // range.
    if (denominator == 0)
        throw MoneyOverflow();
    // The sign is moved onto the numerator so that rounding can work on a positive magnitude
    // alone.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    // Example: -5 / 2 gives magnitude 5, quotient 2 and remainder 1; since 1 * 2 >= 2 the
    // magnitude rounds up to 3, and the result is -3. 1000 / 3 leaves remainder 1, and 2 < 3 keeps
    // 333.
    __int128 quotient = magnitude / denominator;
    // Half away from zero: a remainder of at least half the divisor rounds the magnitude up.
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    if (quotient > __int128(kMax))
        throw MoneyOverflow();
    return fromCents(negative ? -qint64(quotient) : qint64(quotient));
}

Money Money::fromStored(const QVariant &value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double) {
        // A floating sum is rounded to the nearest cent; the 9.2e18 bound keeps the conversion to
        // qint64 inside its range.
        const double cents = std::round(value.toDouble());
        if (!std::isfinite(cents) || std::fabs(cents) >= 9.2e18)
            throw MoneyOverflow();
        return fromCents(qint64(cents));
    }
    // Any other stored type, such as an integer column, is read as a 64-bit integer.
    return fromCents(value.toLongLong());
}

Money Money::operator-() const {
    // The most negative cents value has no positive counterpart.
    if (m_cents == kMin)
        throw MoneyOverflow();
    return fromCents(-m_cents);
}

Money &Money::operator+=(Money other) {
    if (__builtin_add_overflow(m_cents, other.m_cents, &m_cents))
        throw MoneyOverflow();
    return *this;
}

Money &Money::operator-=(Money other) {
    if (__builtin_sub_overflow(m_cents, other.m_cents, &m_cents))
        throw MoneyOverflow();
    return *this;
}

Money::Ungrouped Money::ungrouped(QStringView text) {
    const QStringView trimmed = text.trimmed();
    bool blank = false;
    // A character that is neither blank nor part of a number returns the trimmed text with no
    // error, so the caller's own reading refuses it; this is checked before blanks, so "a b" comes
    // back as "a b".
    for (QChar c : trimmed) {
        if (c.isSpace())
            blank = true;
        else if (!isNumberCharacter(c))
            return {trimmed.toString(), ParseError::None};
    }
    // After trimming, any remaining blank is inside the number: "1 000" and "- 5" are refused.
    if (blank)
        return {{}, ParseError::BlankInside};
    qsizetype i = 0;
    if (i < trimmed.size() &&
        (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype start = i;
    // The run after an optional sign is the whole part; any comma after it is misplaced, as in
    // "1.234,5".
    while (i < trimmed.size() && (isAsciiDigit(trimmed.at(i)) || trimmed.at(i) == QLatin1Char(',')))
        ++i;
    const QStringView whole = trimmed.sliced(start, i - start);
    if (trimmed.sliced(i).contains(QLatin1Char(',')))
        return {{}, ParseError::MisplacedSeparator}; // "1.234,5", "1,234.5,6"
    QString plain = trimmed.toString();
    if (whole.contains(QLatin1Char(','))) {
        if (!groupedCorrectly(whole))
            return {{}, ParseError::MisplacedSeparator};
        plain.remove(QLatin1Char(','));
    }
    return {plain, ParseError::None};
}

Money::Parsed Money::parse(QStringView text) {
    const Ungrouped plain = ungrouped(text);
    if (plain.error != ParseError::None)
        return {std::nullopt, plain.error};
    const QString &cleaned = plain.text;
    if (cleaned.isEmpty())
        return {Money(), ParseError::None};

    qsizetype i = 0;
    bool negative = false;
    // The sign is kept apart and applied to the magnitude at the end.
    if (cleaned.at(0) == QLatin1Char('-') || cleaned.at(0) == QLatin1Char('+')) {
        negative = cleaned.at(0) == QLatin1Char('-');
        ++i;
    }
    quint64 yuan = 0;
    int integerDigits = 0;
    bool tooLarge = false;
    for (; i < cleaned.size() && cleaned.at(i).isDigit(); ++i) {
        const int digit = cleaned.at(i).digitValue();
        // isDigit also accepts digits of other scripts, such as full-width ones; only ASCII 0-9 is
        // taken.
        if (digit < 0 || cleaned.at(i).unicode() > '9')
            return {std::nullopt, ParseError::NotANumber};
        // Leading zeros do not count; beyond 13 digits the amount is too large anyway.
        if (yuan > 0 || digit > 0)
            ++integerDigits;
        // Digits past the thirteenth significant one are still consumed, so that a later stray
        // character reports NotANumber before TooLarge.
        if (integerDigits > 13)
            tooLarge = true;
        else
            yuan = yuan * 10 + quint64(digit);
    }
    quint64 cents = 0;
    int decimals = 0;
    bool extraNonZero = false;
    if (i < cleaned.size() && cleaned.at(i) == QLatin1Char('.')) {
        ++i;
        for (; i < cleaned.size() && cleaned.at(i).isDigit(); ++i) {
            const int digit = cleaned.at(i).digitValue();
            if (digit < 0 || cleaned.at(i).unicode() > '9')
                return {std::nullopt, ParseError::NotANumber};
            ++decimals;
            if (decimals <= 2)
                cents = cents * 10 + quint64(digit);
            else if (digit != 0)
                extraNonZero = true;
        }
    }
    // Leading zeros do not count as integer digits, so "0" and "-0" are kept as numbers only by
    // the check for a '0'; ".", "-" and "+" have no digit and are refused.
    const bool hasDigits = integerDigits > 0 || decimals > 0 || cleaned.contains(QLatin1Char('0'));
    if (i != cleaned.size() || !hasDigits)
        return {std::nullopt, ParseError::NotANumber};
    // "12.500" is 12.5; "12.505" is not a cent amount.
    if (extraNonZero)
        return {std::nullopt, ParseError::TooManyDecimals};
    // Pads the cents to two digits: "12.5" has read 5 and becomes 50.
    for (int d = std::min(decimals, 2); d < 2; ++d)
        cents *= 10;
    if (tooLarge)
        return {std::nullopt, ParseError::TooLarge};
    // At most thirteen integer digits means yuan * 100 + 99 fits in quint64, so the sum is
    // compared with kMaxAmountCents without overflowing.
    const quint64 total = yuan * 100 + cents;
    if (total > quint64(kMaxAmountCents))
        return {std::nullopt, ParseError::TooLarge};
    const qint64 value = qint64(total);
    return {fromCents(negative ? -value : value), ParseError::None};
}

QString Money::errorText(ParseError error) {
    switch (error) {
    case ParseError::None:
        return {};
    case ParseError::NotANumber:
        return QStringLiteral("金额不是数字");
    case ParseError::TooManyDecimals:
        return QStringLiteral("金额最多两位小数");
    case ParseError::TooLarge:
        return QStringLiteral("金额超出范围 (最大 9,999,999,999,999.99)");
    case ParseError::MisplacedSeparator:
        return QStringLiteral("金额的千位分隔符位置不对 (应如 1,234,567.89)");
    case ParseError::BlankInside:
        return QStringLiteral("金额中间不能有空格");
    }
    // Reached only for a value outside the listed errors.
    return {};
}

// The four texts differ only in grouping the yuan and trimming zero cents; -5 cents gives "-0.05"
// in all four except fixedText and groupedText, which also write "-0.05".
QString Money::plainText() const {
    const Parts parts = partsOf(m_cents);
    return joined(parts, parts.yuan, true);
}

QString Money::fixedText() const {
    const Parts parts = partsOf(m_cents);
    return joined(parts, parts.yuan, false);
}

QString Money::groupedText() const {
    const Parts parts = partsOf(m_cents);
    return joined(parts, groupThousands(parts.yuan), false);
}

QString Money::cellText() const {
    const Parts parts = partsOf(m_cents);
    return joined(parts, groupThousands(parts.yuan), true);
}
