// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Formatting.h"

#include <gtest/gtest.h>

using namespace formatting;

TEST(Formatting, QuantitiesShowSeparatorsAndAllDecimalsWithoutArtefacts) {
    const std::vector<std::pair<double, const char *>> cases = {
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
        {1234567.891, "1,234,567.891"},
        {-1234.5, "-1,234.5"},
        {1000, "1,000"},
        {0.125, "0.125"},
        {4774641.26 + 1e-8, "4,774,641.26"}, // a long sum's rounding error stays hidden
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(quantityCellText(value), QString::fromUtf8(text)) << value;
    EXPECT_EQ(nonZeroQuantityText(0), QString());
}

TEST(Formatting, QuantitiesReadBackAndRefuseNonNumbers) {
    EXPECT_EQ(parseNumber(QStringLiteral("1,234,567.891")), 1234567.891);
    EXPECT_EQ(parseNumber(QStringLiteral("  ")), 0.0);
    EXPECT_EQ(parseNumber(QStringLiteral("-12")), -12.0);
    EXPECT_FALSE(parseNumber(QStringLiteral("12元")));
    EXPECT_FALSE(parseNumber(QStringLiteral("nan")));
    EXPECT_EQ(plainNumber(2.50), QStringLiteral("2.5"));
}

// Quantities take separators and blanks as amounts do; what the grids show reads back.
TEST(Formatting, QuantitySeparatorsStandOnlyBetweenGroupsOfThree) {
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1,234.125", 1234.125},   {"-1,234,567", -1234567.0}, {"\u3000 12.5\u00a0", 12.5},
        {"1.5e3", 1500.0},         {"1,50", std::nullopt},     {"1,2,3", std::nullopt},
        {"12,34.5", std::nullopt}, {",123", std::nullopt},     {"123,", std::nullopt},
        {"1.234,5", std::nullopt}, {"1,234e3", std::nullopt},  {"1 000", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseNumber(QString::fromUtf8(text)), value) << text;
    for (double shown : {1234567.891, -1234.5, 1000.0, 0.125, 987654321012.5})
        EXPECT_EQ(parseNumber(quantityCellText(shown)), shown) << shown;
}

TEST(Formatting, QuantitiesRoundHalfAwayFromZeroAsWritten) {
    const std::pair<double, double> cases[] = {
        {310523.225, 310523.23}, {1218310.005, 1218310.01},
        {1.005, 1.01},           {-2.675, -2.68},
        {0.004999, 0.0},         {123.454, 123.45},
        {-0.005, -0.01},         {99999999.995, 100000000.0},
    };
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(roundToCents(value), rounded) << value;
}

TEST(Formatting, AmountsFormatFromMoney) {
    EXPECT_EQ(formatAmount(Money::fromCents(123450)), QStringLiteral("1234.50"));
    EXPECT_EQ(groupedAmount(Money::fromCents(-123450)), QStringLiteral("-1,234.50"));
    EXPECT_EQ(nonZeroAmountText(Money()), QString());
    EXPECT_EQ(optionalAmountText(std::nullopt), QString());
    EXPECT_EQ(optionalAmountText(Money()), QStringLiteral("0"));
}

TEST(Formatting, ZeroAndComparisonUseTheTolerance) {
    EXPECT_TRUE(isZero(1e-8));
    EXPECT_FALSE(isZero(1e-6));
    EXPECT_TRUE(greater(1.0, 0.9999));
    EXPECT_FALSE(greater(0.1 + 0.2, 0.3));
}

TEST(Formatting, DatesAndByteLengths) {
    EXPECT_EQ(formatDate(QDate(2012, 3, 5)), QStringLiteral("2012-3-5"));
    EXPECT_EQ(parseDate(QStringLiteral("2012-03-05")), QDate(2012, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("2012/3/5")), QDate(2012, 3, 5));
    EXPECT_FALSE(parseDate(QStringLiteral("2012-2-30")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("三月")).isValid());
    EXPECT_EQ(byteLength(QStringLiteral("ab支付")), 6);
}
