// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CellText.h"

#include "data/Formatting.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <cstdio>

namespace cellText {

namespace {
// What a double holds of a decimal number, and what Excel shows.
constexpr int kSignificantDigits = 15;
} // namespace

// Prints the magnitude in %.14e form to get exactly 15 significant digits, then places the decimal
// point itself. For 0.1 + 0.2 this gives "3.00000000000000e-01", so the digits are "3" and the
// exponent is -1, and the result is "0.3".
QString number(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    // Outside this range the 'g' format is used, and it switches to exponent form.
    if (magnitude >= 1e15 || magnitude < 1e-9)
        return QString::number(value, 'g', kSignificantDigits);
    // "d.dddddddddddddde±x": the 15 significant digits and where the point goes.
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, magnitude);
    const QByteArray text(scientific);
    const int e = int(text.indexOf('e'));
    QByteArray digits = text.left(e);
    // Drops the point after the first digit, so digits holds the significant digits alone.
    digits.remove(1, 1);
    const int exponent = text.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QByteArray out;
    if (exponent < 0) {
        // Exponent -3 with digits "125" gives "0." + "00" + "125" = "0.00125".
        out = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        // A whole number: 1200 has digits "12" and exponent 3, so it gets two zeros appended,
        // "1200", with no ".0".
        out = digits + QByteArray(exponent + 1 - int(digits.size()), '0');
    } else {
        // For 1234.5678901234 the exponent is 3, so the first four digits go before the point.
        out = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    // The sign is added back here because everything above works on the magnitude.
    return (value < 0 ? QStringLiteral("-") : QString()) + QString::fromLatin1(out);
}

QString storedNumber(const QString &text) {
    // Accepts only an optional minus, digits and an optional fraction, with no exponent and no
    // plus sign.
    static const QRegularExpression plain(QStringLiteral("^-?(\\d+)(?:\\.(\\d+))?$"));
    const QString trimmed = text.trimmed();
    const auto match = plain.match(trimmed);
    if (match.hasMatch()) {
        // Leading and trailing zeros are not significant. "0012.3400" joins to "00123400", which
        // trims to "1234". That is 4 digits, so the trimmed text is returned as it stands.
        QString significant = match.captured(1) + match.captured(2);
        while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
            significant.remove(0, 1);
        while (significant.size() > 1 && significant.endsWith(QLatin1Char('0')))
            significant.chop(1);
        if (significant.size() <= kSignificantDigits)
            return trimmed;
    }
    bool ok = false;
    // Other forms such as "1e5" are parsed and reprinted, giving "100000". Text that is no number
    // gives an empty string.
    const double value = trimmed.toDouble(&ok);
    return ok ? number(value) : QString();
}

QString dateSerial(double serial, bool date1904, DateParts parts) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    qint64 days = qint64(std::floor(serial));
    // The fraction of a day is rounded to whole seconds. A fraction that rounds up to 86400
    // seconds moves to 00:00:00 of the next day.
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // In the 1900 system, serials 1..59 count from 1899-12-31, so 1 is 1900-01-01 and 59 is
    // 1900-02-28. From 61 on, counting starts a day earlier, so 61 is 1900-03-01. In the 1904
    // system, 0 is 1904-01-01.
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28); // Excel's 29 February 1900, a day that never was
    else
        date = QDate(1899, 12, 31).addDays(days);
    // Only a Time format gives the time of day; Date, DateTime and None all give the date alone.
    if (parts == DateParts::Time)
        return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
    return formatting::formatDate(date);
}

DateParts formatParts(const QString &formatCode) {
    // Only the first section decides; quoted texts, escaped characters, fill and padding
    // characters and bracketed colours or locales show no date parts.
    bool date = false;
    bool time = false;
    bool month = false;
    // Scans the code one character at a time, skipping the parts that show no date. "yyyy-m-d" is
    // a Date, "h:mm" is a Time, and "[Red]0.00" is None.
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (c == QLatin1Char(';'))
            break;
        // An unclosed quote ends the scan, as if the rest were quoted text.
        if (c == QLatin1Char('"')) {
            const int end = formatCode.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after a backslash, underscore or asterisk is skipped, so "\d" or "_)"
            // marks nothing.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = formatCode.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            // Only a bracket starting with h, m or s counts as elapsed time. Colours such as
            // "[Red]" and locale tags add nothing.
            const QString inside = formatCode.mid(i + 1, end - i - 1).toLower();
            // Elapsed time: [h], [mm], [ss].
            if (!inside.isEmpty() &&
                (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m') ||
                 inside.at(0) == QLatin1Char('s')))
                time = true;
            i = end;
        } else if (c == QLatin1Char('g') &&
                   formatCode.mid(i, 7).compare(QStringLiteral("general"), Qt::CaseInsensitive) ==
                       0) {
            i += 6;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        }
    }
    // "m" alone is a month; next to hours or seconds it is minutes.
    if (month && !time)
        date = true;
    // By this point a lone "m" has already been taken as a date, so "mm" alone gives Date and
    // "h:mm" gives Time.
    if (date && time)
        return DateParts::DateTime;
    if (date)
        return DateParts::Date;
    if (time)
        return DateParts::Time;
    return DateParts::None;
}

// Ids not listed here, such as 0 or 10, show no date parts.
DateParts builtinFormatParts(int id) {
    // 27..36 and 50..58 are the dates and times of the Chinese edition.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
        id == 57 || id == 58)
        return DateParts::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
        id == 56)
        return DateParts::Time;
    if (id == 22)
        return DateParts::DateTime;
    return DateParts::None;
}

QString isoDateText(const QString &text) {
    const QString trimmed = text.trimmed();
    // Only the first ten characters are parsed, so "2012-03-05 10:30:00" becomes the date of
    // 2012-03-05. Text that does not start with an ISO date comes back trimmed and otherwise
    // unchanged.
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        return trimmed;
    return formatting::formatDate(date);
}

QString withoutTimeOfDay(const QString &text) {
    // Accepts "-", "/" or "." between the date parts and an optional time with seconds, a fraction
    // and AM/PM. The date is returned as typed: "2012/3/5 9:05 PM" gives "2012/3/5".
    static const QRegularExpression dateTime(QStringLiteral(
        "^\\s*(\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2})(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?"
        "(?:\\s*[AaPp][Mm])?)\\s*$"));
    const auto match = dateTime.match(text);
    return match.hasMatch() ? match.captured(1) : text;
}

qsizetype controlCharacterAt(const QString &text) {
    // The index counts UTF-16 code units, so it matches QString positions.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n')
            return i;
    }
    return -1;
}

QString controlCharacterText(const QString &text, qsizetype at) {
    // The code is in uppercase hex padded to four digits: NUL gives "U+0000" and escape gives
    // "U+001B".
    return QStringLiteral("含有控制字符 U+%1")
        .arg(QString::number(text.at(at).unicode(), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace cellText
