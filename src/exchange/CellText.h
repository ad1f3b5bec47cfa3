#pragma once

#include <QString>

// How spreadsheet values become the texts a grid shows; shared by the readers.
namespace cellText {

// What a number format shows of a date serial.
enum class DateParts { None, Date, Time, DateTime };

// Plain decimal text without trailing zeros ("1234.5"); very large or tiny values in
// exponent form.
QString number(double value);
// A date serial as "2012-3-5", "2012-3-5 13:45:00" or "13:45:00". Empty when the serial
// is outside the years 1900..9999.
QString dateSerial(double serial, bool date1904, DateParts parts);
// The parts a format code shows: "yyyy-m-d" is a date, "0.00" none.
DateParts formatParts(const QString &formatCode);
// The parts of Excel's built-in number formats, including those of the Chinese edition.
DateParts builtinFormatParts(int numFmtId);
// Turns a "yyyy-mm-dd[ hh:mm:ss]" text into the grid's date form.
QString isoDateText(const QString &text);

} // namespace cellText
