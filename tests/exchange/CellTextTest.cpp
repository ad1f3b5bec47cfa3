// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CellText.h"

#include <gtest/gtest.h>

namespace {

// Doubles from legacy workbooks: the shortest text of Excel's 15 digits, plain for amounts.
TEST(CellTextTest, DoublesAsExcelShowsThem) {
    // 0.1 + 0.2 is stored as 0.30000000000000004, and rounding to 15 significant digits gives
    // "0.3". 123456789012345678 becomes 1.23456789012346e+17 the same way. Plain form holds up to
    // 1e14 and down to 1e-9, while 1e15 and 2.5e-10 switch to exponent form. -0.0 loses its sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1234.5678901234, "1234.5678901234"},
        {9999999999999.99, "9999999999999.99"},
        {-1234.5, "-1234.5"},
        {100, "100"},
        {-0.0, "0"},
        {1e14, "100000000000000"},
        {0.000001, "0.000001"},
        {1e-9, "0.000000001"},
        {2.5e-10, "2.5e-10"},
        {1e15, "1e+15"},
        {123456789012345678.0, "1.23456789012346e+17"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellText::number(c.value), QString::fromLatin1(c.text)) << c.text;
}

// The time is dropped only when a date is followed by nothing but a time; a lone time, a date
// followed by words, or text before the date all stay as they are.
TEST(CellTextTest, DatesWithATimeOfDayBecomeTheDate) {
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        {"2012-3-5 10:30", "2012-3-5"},
        {"2012-03-05 10:30:15", "2012-03-05"},
        {"2012/3/5 9:05:00 PM", "2012/3/5"},
        {"2012-03-05T10:30:00.000", "2012-03-05"},
        {"2012-3-5", "2012-3-5"},
        {"10:30", "10:30"},
        {"2012-3-5 会议", "2012-3-5 会议"},
        {"摘要 2012-3-5 10:30", "摘要 2012-3-5 10:30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cellText::withoutTimeOfDay(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.result))
            << c.text;
    // The ISO form also loses its leading zeros: "03-05" becomes "3-5".
    EXPECT_EQ(cellText::isoDateText(QStringLiteral("2012-03-05T10:30:00")), "2012-3-5");
    // The fraction 0.4375 of a day is 10.5 hours, that is 10:30, and it is dropped so that only
    // the date is left.
    EXPECT_EQ(cellText::dateSerial(40973.4375, false, cellText::DateParts::DateTime), "2012-3-5");
}

} // namespace
