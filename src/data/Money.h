// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/DatabaseError.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

// An amount of money in whole cents. The books add up exactly however large or many the
// amounts: text becomes money once, where it enters, and every sum is an integer sum.
// Arithmetic that would leave the 64-bit range throws MoneyOverflow instead of wrapping.
class Money {
public:
    // The largest amount a single line or cell may hold: 9,999,999,999,999.99.
    static constexpr qint64 kMaxAmountCents = 999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) {
        Money money;
        money.m_cents = cents;
        return money;
    }
    // numerator / denominator cents, rounded half away from zero: the one rounding rule of
    // the books (depreciation, shares).
    static Money fromRatio(__int128 numerator, __int128 denominator);
    // A stored value in cents: an integer; a floating value (a float sum) is rounded to the
    // nearest cent; NULL is 0.
    static Money fromStored(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool isNegative() const { return m_cents < 0; }
    // Yuan as a floating number, for spreadsheet number cells and charts only.
    double toDouble() const { return double(m_cents) / 100.0; }

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    constexpr auto operator<=>(const Money &) const = default;

    enum class ParseError {
        None,
        NotANumber,
        TooManyDecimals,
        TooLarge,
        MisplacedSeparator, // "1,50": a comma that is no thousands separator
        BlankInside,        // "1 000", "- 5"
    };
    struct Parsed;
    struct Ungrouped;
    // Typed or shown text, read as ungrouped() describes; an empty text is 0; at most two
    // decimals and at most kMaxAmountCents either way.
    static Parsed parse(QStringView text);
    // A number as typed or shown, trimmed of blanks (QChar::isSpace) and with its thousands
    // separators taken out: " -1,234.5 " gives "-1234.5". A comma stands only between groups
    // of three digits before the decimal point ("1,50" may mean 1.5 and is refused, never read
    // as 150); a blank only around the number. Quantities (formatting::parseNumber) are read
    // through it too. A text with other characters than digits, signs, points and commas
    // comes back trimmed, for the caller to refuse.
    static Ungrouped ungrouped(QStringView text);
    // The reason a text was refused, for messages ("金额最多两位小数").
    static QString errorText(ParseError error);

    // Plain decimal without separators or trailing zeros: "1234.5", "0", "-0.05".
    QString plainText() const;
    // Exactly two decimals, no separators: "1234.50".
    QString fixedText() const;
    // Thousands separators, exactly two decimals: "1,234.50".
    QString groupedText() const;
    // Thousands separators, decimals only as far as they are not zero: "1,234.5".
    QString cellText() const;

private:
    qint64 m_cents = 0;
};

struct Money::Parsed {
    std::optional<Money> value;
    ParseError error = ParseError::None;
    explicit operator bool() const { return value.has_value(); }
};

struct Money::Ungrouped {
    QString text;
    ParseError error = ParseError::None; // MisplacedSeparator or BlankInside
};

Q_DECLARE_METATYPE(Money)

// A sum left the range the books keep exactly; the operator is told, nothing is stored.
class MoneyOverflow : public DatabaseError {
public:
    MoneyOverflow();
};
