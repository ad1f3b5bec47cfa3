// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How spreadsheet values become the texts a grid shows; shared by the readers.
namespace cellText {

// What a number format shows of a date serial.
enum class DateParts { None, Date, Time, DateTime };

// The shortest decimal text of a double with at most 15 significant digits, Excel's
// precision: 0.1 + 0.2 gives "0.3", 1234.5678901234 stays whole. No exponent between 1e-9
// and 1e15, no trailing ".0"; beyond, exponent form ("1e+20").
QString number(double value);
// The text of a number cell as stored in the file: a plain decimal ("1234.5678901234",
// "3.50") is kept as it is; an exponent form or more than 15 significant digits go
// through number(). Empty when the text is no number.
QString storedNumber(const QString &text);
// A date serial as "2012-3-5" (a time of day is dropped: the books know dates only) or, for
// a time format, "13:45:00". Empty when the serial is outside the years 1900..9999.
QString dateSerial(double serial, bool date1904, DateParts parts);
// The parts a format code shows: "yyyy-m-d" is a date, "0.00" none.
DateParts formatParts(const QString &formatCode);
// The parts of Excel's built-in number formats, including those of the Chinese edition.
DateParts builtinFormatParts(int numFmtId);
// Turns a "yyyy-mm-dd[ hh:mm:ss]" text into the grid's date form, without the time.
QString isoDateText(const QString &text);
// "2012-3-5 10:30" → "2012-3-5": a date typed with a time of day, time dropped. Any other
// text comes back unchanged.
QString withoutTimeOfDay(const QString &text);
// Where a text holds a control character other than tab, carriage return and line feed
// (NUL, escape, DEL, C1 controls …), which no text of the books may hold; -1 when none does.
qsizetype controlCharacterAt(const QString &text);
// "含有控制字符 U+0000": what the operator is told of such a text.
QString controlCharacterText(const QString &text, qsizetype at);

} // namespace cellText
