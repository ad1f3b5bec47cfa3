/*
 * Checks the helpers that turn amounts and dates into shown text and read typed text back. Each
 * test either walks a table of inputs with their expected output or makes single checks. Amounts
 * print with thousands separators and without binary rounding noise. A small tolerance decides
 * whether a value is zero or one value is greater than another.
 */
#include "ui/Formatting.h"

#include <gtest/gtest.h>

using namespace formatting;

// Binary sums such as 0.1 + 0.2 must print without their rounding error, real decimals such as
// 0.125 keep every digit, and -0.0 prints as plain 0.
TEST(Formatting, AmountCellsShowSeparatorsAndAllDecimalsWithoutArtefacts) {
    const std::vector<std::pair<double, const char *>> cases = {
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
        {1234567.891, "1,234,567.891"},
        {-1234.5, "-1,234.5"},
        {100, "100"},
        {999.999, "999.999"},
        {1000, "1,000"},
        {123456789012.34, "123,456,789,012.34"},
        {0.125, "0.125"},
        {4774641.26 + 1e-8, "4,774,641.26"}, // a long sum's rounding error stays hidden
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(amountCellText(value), QString::fromUtf8(text)) << value;
}

TEST(Formatting, AmountsReadBackAndRefuseNonNumbers) {
    EXPECT_EQ(parseAmount(QStringLiteral("1,234,567.891")), 1234567.891);
    EXPECT_EQ(parseAmount(QStringLiteral("  ")), 0.0);
    EXPECT_EQ(parseAmount(QStringLiteral("-12")), -12.0);
    EXPECT_FALSE(parseAmount(QStringLiteral("12元")));
    EXPECT_FALSE(parseAmount(QStringLiteral("nan")));
    EXPECT_EQ(formatAmount(1234.5), QStringLiteral("1234.50"));
    // A value that rounds to zero at two decimals prints without a minus sign.
    EXPECT_EQ(formatAmount(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(plainNumber(2.50), QStringLiteral("2.5"));
}

TEST(Formatting, ZeroAndComparisonUseTheTolerance) {
    // The tolerance lies between 1e-8 and 1e-6. greater needs more than the tolerance, so 0.1 +
    // 0.2 is not greater than 0.3.
    EXPECT_TRUE(isZero(1e-8));
    EXPECT_FALSE(isZero(1e-6));
    EXPECT_TRUE(greater(1.0, 0.9999));
    EXPECT_FALSE(greater(0.1 + 0.2, 0.3));
}

TEST(Formatting, DatesAndByteLengths) {
    // Dates print without leading zeros. Parsing accepts either dashes or slashes and rejects a
    // day that does not exist.
    EXPECT_EQ(formatDate(QDate(2012, 3, 5)), QStringLiteral("2012-3-5"));
    EXPECT_EQ(parseDate(QStringLiteral("2012-03-05")), QDate(2012, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("2012/3/5")), QDate(2012, 3, 5));
    EXPECT_FALSE(parseDate(QStringLiteral("2012-2-30")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("三月")).isValid());
    // Each Chinese character counts as two bytes: 2 + 2 × 2 = 6.
    EXPECT_EQ(byteLength(QStringLiteral("ab支付")), 6);
}
