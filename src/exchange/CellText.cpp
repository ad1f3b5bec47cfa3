#include "exchange/CellText.h"

#include "ui/Formatting.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace cellText {

QString number(double value) {
    if (!std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15 || (magnitude != 0 && magnitude < 1e-9))
        return QString::number(value, 'g', 15);
    return formatting::plainNumber(value);
}

QString dateSerial(double serial, bool date1904, DateParts parts) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return {};
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28); // Excel's 29 February 1900, a day that never was
    else
        date = QDate(1899, 12, 31).addDays(days);
    const QString time = QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
    switch (parts) {
    case DateParts::Time:
        return time;
    case DateParts::DateTime:
        return seconds == 0 ? formatting::formatDate(date)
                            : formatting::formatDate(date) + QLatin1Char(' ') + time;
    case DateParts::Date:
    case DateParts::None:
        break;
    }
    return formatting::formatDate(date);
}

DateParts formatParts(const QString &formatCode) {
    // Only the first section decides; quoted texts, escaped characters, fill and padding
    // characters and bracketed colours or locales show no date parts.
    bool date = false;
    bool time = false;
    bool month = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const int end = formatCode.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = formatCode.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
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
    if (date && time)
        return DateParts::DateTime;
    if (date)
        return DateParts::Date;
    if (time)
        return DateParts::Time;
    return DateParts::None;
}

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
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        return trimmed;
    QString rest = trimmed.mid(10);
    if (rest.startsWith(QLatin1Char('T')) || rest.startsWith(QLatin1Char(' ')))
        rest = rest.mid(1);
    const QTime time = QTime::fromString(rest.left(8), QStringLiteral("HH:mm:ss"));
    if (time.isValid() && time != QTime(0, 0))
        return formatting::formatDate(date) + QLatin1Char(' ') +
               time.toString(QStringLiteral("HH:mm:ss"));
    return formatting::formatDate(date);
}

} // namespace cellText
