// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Money.h"
#include "support/TestBooks.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <limits>

namespace {

Money parsed(const char *text) {
    const Money::Parsed result = Money::parse(QString::fromUtf8(text));
    EXPECT_TRUE(result) << text;
    return result.value.value_or(Money());
}

} // namespace

TEST(Money, TextIsReadExactlyAndRefusedWithItsReason) {
    using E = Money::ParseError;
    const struct {
        const char *text;
        qint64 cents;
        E error;
    } cases[] = {
        {"", 0, E::None},
        {"  ", 0, E::None},
        {"0.3", 30, E::None},
        {"1,234,567,890.12", 123456789012, E::None},
        {"-1,234.5", -123450, E::None},
        {"+7", 700, E::None},
        {".5", 50, E::None},
        {"12.500", 1250, E::None}, // trailing zeros are no extra decimals
        {"0012", 1200, E::None},
        {"9,999,999,999,999.99", Money::kMaxAmountCents, E::None},
        {"-9999999999999.99", -Money::kMaxAmountCents, E::None},
        {"10,000,000,000,000.00", 0, E::TooLarge},
        {"99999999999999999999", 0, E::TooLarge},
        {"1.005", 0, E::TooManyDecimals},
        {"310523.225", 0, E::TooManyDecimals},
        {"12元", 0, E::NotANumber},
        {"1e5", 0, E::NotANumber},
        {"0x10", 0, E::NotANumber},
        {"-", 0, E::NotANumber},
        {".", 0, E::NotANumber},
        {"1.2.3", 0, E::NotANumber},
        {"nan", 0, E::NotANumber},
        {"１２", 0, E::NotANumber}, // full-width digits are not taken silently
    };
    for (const auto &c : cases) {
        const Money::Parsed result = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(result.error, c.error) << c.text;
        if (c.error == E::None) {
            ASSERT_TRUE(result) << c.text;
            EXPECT_EQ(result.value->cents(), c.cents) << c.text;
        } else {
            EXPECT_FALSE(result) << c.text;
            EXPECT_FALSE(Money::errorText(c.error).isEmpty());
        }
    }
}

// A comma is a thousands separator only where it groups three digits: "1,50" is refused, never
// read as 150. Blanks around the number are dropped, blanks inside refuse it.
TEST(Money, SeparatorsAndBlanksAreReadOnlyWhereTheyBelong) {
    using E = Money::ParseError;
    const struct {
        const char *text;
        qint64 cents;
        E error;
    } cases[] = {
        {"1,234.50", 123450, E::None},
        {"-1,234.50", -123450, E::None},
        {"+1,234", 123400, E::None},
        {"1,234,567", 123456700, E::None},
        {"999,999.99", 99999999, E::None},
        {"1234.5", 123450, E::None},
        {"+12", 1200, E::None},
        {"\t 1,234.5 \r\n", 123450, E::None},
        {"\u00a01,234.5\u00a0", 123450, E::None}, // no-break spaces as a web page pastes them
        {"\u30001,234.5\u3000", 123450, E::None}, // the full-width blank of Chinese input
        {"1,50", 0, E::MisplacedSeparator},       // 1.5 in many countries, not 150
        {"1,2,3", 0, E::MisplacedSeparator},
        {"12,34.5", 0, E::MisplacedSeparator},
        {"1234,567", 0, E::MisplacedSeparator},
        {"1,2345", 0, E::MisplacedSeparator},
        {",123", 0, E::MisplacedSeparator},
        {"-,123", 0, E::MisplacedSeparator},
        {"123,", 0, E::MisplacedSeparator},
        {"1,,234", 0, E::MisplacedSeparator},
        {"0,500", 0, E::MisplacedSeparator}, // a half written with a decimal comma
        {"1,234.5,6", 0, E::MisplacedSeparator},
        {"1.234,5", 0, E::MisplacedSeparator},
        {"1.234,567", 0, E::MisplacedSeparator},
        {",", 0, E::MisplacedSeparator},
        {"1 000", 0, E::BlankInside},
        {"- 5", 0, E::BlankInside},
        {"1,234 .5", 0, E::BlankInside},
        {"1\u3000000", 0, E::BlankInside},
        {"1,50元", 0, E::NotANumber},
        {"1\u200b000", 0, E::NotANumber}, // a zero-width space is no blank
    };
    for (const auto &c : cases) {
        const Money::Parsed result = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(result.error, c.error) << c.text;
        if (c.error == E::None) {
            ASSERT_TRUE(result) << c.text;
            EXPECT_EQ(result.value->cents(), c.cents) << c.text;
        } else {
            EXPECT_FALSE(result) << c.text;
        }
    }
    EXPECT_EQ(Money::errorText(E::MisplacedSeparator).left(12),
              QStringLiteral("金额的千位分隔符位置不对"));
    EXPECT_EQ(Money::errorText(E::BlankInside), QStringLiteral("金额中间不能有空格"));
}

TEST(Money, FormatsAsTheGridsAndPrintsShowIt) {
    const struct {
        qint64 cents;
        const char *plain, *fixed, *grouped, *cell;
    } cases[] = {
        {0, "0", "0.00", "0.00", "0"},
        {30, "0.3", "0.30", "0.30", "0.3"},
        {-5, "-0.05", "-0.05", "-0.05", "-0.05"},
        {123450, "1234.5", "1234.50", "1,234.50", "1,234.5"},
        {-123456789, "-1234567.89", "-1234567.89", "-1,234,567.89", "-1,234,567.89"},
        {100000000000001, "1000000000000.01", "1000000000000.01", "1,000,000,000,000.01",
         "1,000,000,000,000.01"},
        {Money::kMaxAmountCents, "9999999999999.99", "9999999999999.99", "9,999,999,999,999.99",
         "9,999,999,999,999.99"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08", "-92233720368547758.08",
         "-92,233,720,368,547,758.08", "-92,233,720,368,547,758.08"},
    };
    for (const auto &c : cases) {
        const Money m = Money::fromCents(c.cents);
        EXPECT_EQ(m.plainText(), QString::fromUtf8(c.plain)) << c.cents;
        EXPECT_EQ(m.fixedText(), QString::fromUtf8(c.fixed)) << c.cents;
        EXPECT_EQ(m.groupedText(), QString::fromUtf8(c.grouped)) << c.cents;
        EXPECT_EQ(m.cellText(), QString::fromUtf8(c.cell)) << c.cents;
        // What is shown reads back as the same amount, in every form.
        if (c.cents >= -Money::kMaxAmountCents && c.cents <= Money::kMaxAmountCents) {
            for (const QString &shown :
                 {m.plainText(), m.fixedText(), m.groupedText(), m.cellText()})
                EXPECT_EQ(parsed(qPrintable(shown)), m) << qPrintable(shown);
        }
    }
}

TEST(Money, SumsAreExactWhereFloatingSumsDrift) {
    EXPECT_EQ(parsed("0.1") + parsed("0.2"), parsed("0.3"));
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += parsed("1,000,000,000.01");
    EXPECT_EQ(total.groupedText(), QStringLiteral("1,000,000,000,010.00"));
    const Money line = parsed("1,234,567,890.12");
    EXPECT_EQ(line + line + line, parsed("3,703,703,670.36"));
}

TEST(Money, RatiosRoundHalfAwayFromZeroAtEveryMagnitude) {
    const struct {
        __int128 numerator, denominator;
        qint64 cents;
    } cases[] = {
        {310523225, 10, 31052323},    // 310,523.225
        {121831000'5, 10, 121831001}, // 1,218,310.005
        {1005, 10, 101},              // 1.005
        {-1005, 10, -101},
        {5, 10, 1},
        {-5, 10, -1},
        {4, 10, 0},
        {-4, 10, 0},
        {14999, 100, 150},
        {__int128(999999999999999) * 10 + 5, 10, 0}, // one past the largest, rounds up
        {7, -2, -4},
    };
    for (const auto &c : cases) {
        if (c.cents == 0 && c.numerator > 100) {
            EXPECT_EQ(Money::fromRatio(c.numerator, c.denominator).cents(),
                      Money::kMaxAmountCents + 1);
            continue;
        }
        EXPECT_EQ(Money::fromRatio(c.numerator, c.denominator).cents(), c.cents)
            << qint64(c.numerator) << "/" << qint64(c.denominator);
    }
}

TEST(Money, LeavingTheExactRangeIsRefusedNotWrapped) {
    const Money most = Money::fromCents(std::numeric_limits<qint64>::max());
    EXPECT_THROW(most + Money::fromCents(1), MoneyOverflow);
    EXPECT_THROW(-most - Money::fromCents(2), MoneyOverflow);
    EXPECT_THROW(-Money::fromCents(std::numeric_limits<qint64>::min()), MoneyOverflow);
    EXPECT_THROW(Money::fromRatio(__int128(1) << 100, 1), MoneyOverflow);
}

TEST(Money, StoredValuesOfEitherKindReadAsCents) {
    EXPECT_EQ(Money::fromStored(QVariant(qint64(123456))).cents(), 123456);
    EXPECT_EQ(Money::fromStored(QVariant(123456.0)).cents(), 123456);
    EXPECT_EQ(Money::fromStored(QVariant(-29.999999)).cents(), -30);
    EXPECT_EQ(Money::fromStored(QVariant()).cents(), 0);
}

class MoneyInTheBooks : public TestBooks {};

TEST_F(MoneyInTheBooks, AmountsStoredAndSummedInSqlStayExact) {
    // A year of large amounts: SQL sums integer cents, never floating yuan.
    QSqlQuery insert = m_db->prepare(QStringLiteral(
        "insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额) values (?,?,?,?,0)"));
    const Money amount = parsed("1,000,000,000.01");
    for (int i = 1; i <= 1000; ++i)
        Database::run(insert,
                      {i, QStringLiteral("2012-01-05"), QStringLiteral("1002"), amount.cents()});
    const QVariant sum = m_db->scalar(QStringLiteral("select sum(借方金额) from 凭证"));
    EXPECT_EQ(Money::fromStored(sum).groupedText(), QStringLiteral("1,000,000,000,010.00"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("select typeof(sum(借方金额)) from 凭证")).toString(),
              QStringLiteral("integer"));
}
