// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Depreciation.h"
#include "assets/AssetFixture.h"

namespace {

using Line = Depreciation::Line;

// Adds to the asset fixture a way to build the class under test and to pick a line out of a loaded
// list by asset code. The plain TEST cases in this file call Depreciation's static functions and
// need neither.
class DepreciationTest : public AssetFixture {
protected:
    // Each call builds a new Depreciation over the fixture's database and session, so load,
    // compute and save in one test run on separate objects. Whatever a test carries from one step
    // to the next is the Line vector it passes along.
    Depreciation depreciation() { return Depreciation(*m_db, m_session); }
    // Returns the first line whose code matches. A missing code records a non-fatal failure and
    // returns a default-constructed Line. That Line is static so the reference stays valid after
    // return, and the test can go on checking the rest.
    static const Line &find(const std::vector<Line> &lines, const QString &code) {
        static const Line none;
        for (const Line &line : lines) {
            if (line.code == code)
                return line;
        }
        ADD_FAILURE() << "no asset " << code.toStdString();
        return none;
    }
};

// Builds a Line for the static calculations: cost and accumulated go through money(), while rate,
// total and used stay plain doubles. The default entry date lies before every 2012 period used
// below, so only the cases that pass a date test the entry rules.
Line line(int method, double cost, double rate, double accumulated, double total, double used,
          const QString &entryDate = QStringLiteral("2011-06-01")) {
    Line l;
    l.method = method;
    l.cost = money(cost);
    l.rate = rate;
    l.accumulated = money(accumulated);
    l.total = total;
    l.used = used;
    l.entryDate = entryDate;
    return l;
}

// Each case feeds monthlyAmount one line for period 3 of 2012. The expected values follow (cost ×
// (1 − rate) − accumulated) / (total − used), per month for method 1 and per unit of workload for
// method 2. The straight-line example gives (12000 × 0.95 − 1140) / 90 = 114, and the workload
// example gives 48000 / 8000 × 500 = 3000.
TEST(DepreciationAmount, MethodsAndTheirLimits) {
    // The half-cent cases check rounding to the cent with halves going up, large costs included:
    // 1000.01 / 2 = 500.005 gives 500.01, 621046.45 / 2 = 310523.225 gives 310523.23, and 100.01 ×
    // 0.5 = 50.005 gives 50.01.
    const struct {
        const char *name;
        Line line;
        // An asset entered in this month or later gets 0, and the month after entry is the first
        // to depreciate. For example, an asset entered 2012-02-28 gets 12000 / 10 = 1200 in period
        // 3.
        int period;
        // Only method 2 uses the workload. A workload of 0 yields an amount of 0, not an empty
        // result, and used plus workload may reach total (9500 + 500) but not pass it (9800 +
        // 500).
        double workload;
        // Empty where no amount may be computed: life used up, workload beyond the total, or
        // method 3. An asset marked kNotEntered gets 0 instead.
        std::optional<double> expected;
    } cases[] = {
        {"straight-line example", line(1, 12000, 0.05, 1140, 100, 10), 3, 0, 114.0},
        {"workload example", line(2, 50000, 0.04, 0, 10000, 2000), 3, 500, 3000.0},
        {"rounded to the cent", line(1, 1000, 0, 0, 3, 0), 3, 0, 333.33},
        {"a half cent rounds up", line(1, 1000.01, 0, 0, 2, 0), 3, 0, 500.01},
        {"a half cent of a large cost", line(1, 621046.45, 0, 0, 2, 0), 3, 0, 310523.23},
        {"a half cent of a larger cost", line(1, 2436620.01, 0, 0, 2, 0), 3, 0, 1218310.01},
        {"a half cent after the residual", line(1, 100.01, 0.5, 0, 1, 0), 3, 0, 50.01},
        {"life used up", line(1, 12000, 0.05, 11400, 100, 100), 3, 0, std::nullopt},
        {"workload beyond the total", line(2, 50000, 0.04, 0, 10000, 9800), 3, 500, std::nullopt},
        {"workload up to the total", line(2, 50000, 0.04, 0, 10000, 9500), 3, 500, 48000.0},
        {"no workload", line(2, 50000, 0.04, 0, 10000, 2000), 3, 0, 0.0},
        {"unknown method", line(3, 50000, 0.04, 0, 10000, 2000), 3, 0, std::nullopt},
        {"month of entry", line(1, 12000, 0, 0, 10, 0, "2012-03-05"), 3, 0, 0.0},
        {"before entry", line(2, 12000, 0, 0, 10, 0, "2012-05-05"), 3, 5, 0.0},
        {"month after entry", line(1, 12000, 0, 0, 10, 0, "2012-02-28"), 3, 0, 1200.0},
        {"not entered", line(1, 0, 0, 0, 10, 0, Depreciation::kNotEntered), 3, 0, 0.0},
    };
    for (const auto &c : cases) {
        const auto amount = Depreciation::monthlyAmount(c.line, c.period, 2012, c.workload);
        // Presence is compared first, so a case that expects no value fails when an amount comes
        // back, and the other way round.
        EXPECT_EQ(amount.has_value(), c.expected.has_value()) << c.name;
        if (amount && c.expected) {
            EXPECT_EQ(*amount, money(*c.expected)) << c.name;
        }
    }
    // remainingOf subtracts the month's amount too: 12000 × 0.95 − 1140 − 114 = 10146. The amount
    // must therefore be set on the line before asking.
    Line example = line(1, 12000, 0.05, 1140, 100, 10);
    example.amount = money(114);
    EXPECT_EQ(Depreciation::remainingOf(example), money(10146));
}

// Builds the asset's card as it stands at the opening of the books, with a fixed code. lineOf then
// adds the period's Entries onto these opening values.
Depreciation::Card card(int method, double cost, double rate, double accumulated, double total,
                        double used, const QString &entryDate = QStringLiteral("2011-06-01")) {
    Depreciation::Card c;
    c.code = QStringLiteral("A01");
    c.method = method;
    c.openingCost = money(cost);
    c.rate = rate;
    c.openingAccumulated = money(accumulated);
    c.total = total;
    c.openingUsed = used;
    c.entryDate = entryDate;
    return c;
}

// Builds what the books hold before the period: depreciation and months already booked, workload
// already done, cost brought in by vouchers, and the first voucher's date. The cases use that date
// as the entry date when the card has none.
Depreciation::Entries entries(double depreciated, int months, double workloadBefore = 0,
                              double costMoved = 0, const QString &firstDate = QString()) {
    Depreciation::Entries e;
    e.depreciated = money(depreciated);
    e.monthsDepreciated = months;
    e.workloadBefore = workloadBefore;
    e.costMoved = money(costMoved);
    e.firstDate = firstDate;
    return e;
}

// Adds a stored row holding 0 and a remark. This lets a case show that a used-up asset keeps its
// stored amount while its remark is replaced.
Depreciation::Entries storedZero(Depreciation::Entries e) {
    e.stored = Depreciation::Entries::Stored{money(0), QStringLiteral("手填")};
    return e;
}

// From an asset's card and what the books hold before the period, without a database: the
// line, then the month's amount as computing shows it, rounded once.
TEST(DepreciationLine, MonthsAmountFromCardAndEarlierMonths) {
    // In the straight-line case, 140 and one month are added to the card, giving 1140 accumulated
    // and 10 used, hence 114 and 10146 left. The workload case takes its 50000 cost from moved
    // cost, and with 1500 + 500 used it gets 48000 / 8000 × 500 = 3000. The fully depreciated case
    // reaches 2400 and 24 months, so nothing is computed and the stored 0 stays.
    const struct {
        const char *name;
        Depreciation::Card card;
        Depreciation::Entries entries;
        // A voucher dated 2012-03-05 gives 0 in March and 1000 / 10 = 100 in April. A card date of
        // 2012-01-20 wins over a later voucher date, so April gives 1200 / 12 = 100.
        int period;
        double workload;
        std::optional<double> shown; // the month's amount after computing
        // Expected after the shown amount. With a residual rate, 9650 − 96.5 = 9553.5. The
        // negative half cent is (100 − 100.01) / 2 = −0.005, shown as −0.01, which leaves 100 −
        // 100.01 + 0.01 = 0.
        double remaining;
        bool fullyDepreciated;
    } cases[] = {
        {"straight-line", card(1, 12000, 0.05, 1000, 100, 9), entries(140, 1), 2, 0, 114.0, 10146,
         false},
        {"workload method", card(2, 0, 0.04, 0, 10000, 1500, {}),
         entries(0, 0, 500, 50000, "2012-01-10 00:00:00"), 2, 500, 3000.0, 45000, false},
        {"fully depreciated keeps the stored amount", card(1, 2400, 0, 2300, 24, 23, "2010-01-01"),
         storedZero(entries(100, 1)), 2, 0, 0.0, 0, true},
        {"residual rate", card(1, 10000, 0.035, 0, 100, 0), entries(0, 0), 2, 0, 96.5, 9553.5,
         false},
        {"a half cent rounds up", card(1, 1000.01, 0, 0, 2, 0), entries(0, 0), 2, 0, 500.01, 500,
         false},
        {"a negative half cent rounds down", card(1, 100, 0, 100.01, 2, 0), entries(0, 0), 2, 0,
         -0.01, 0, false},
        {"entered in the period", card(1, 0, 0, 0, 10, 0, {}), entries(0, 0, 0, 1000, "2012-03-05"),
         3, 0, 0.0, 1000, false},
        {"entered the month before", card(1, 0, 0, 0, 10, 0, {}),
         entries(0, 0, 0, 1000, "2012-03-05"), 4, 0, 100.0, 900, false},
        {"stored entry date first", card(1, 1200, 0, 0, 12, 0, "2012-01-20"),
         entries(0, 0, 0, 0, "2012-04-05"), 4, 0, 100.0, 1100, false},
        {"not entered", card(1, 0, 0, 0, 10, 0, {}), entries(0, 0), 3, 0, 0.0, 0, false},
        {"another method", card(3, 1000, 0, 0, 10, 0), entries(0, 0), 3, 0, std::nullopt, 1000,
         false},
    };
    for (const auto &c : cases) {
        // lineOf needs no database: it folds the entries into the card's opening values and
        // applies any stored row.
        Line line = Depreciation::lineOf(c.card, c.entries);
        EXPECT_EQ(line.fullyDepreciated, c.fullyDepreciated) << c.name;
        // Only a computed amount replaces the line's own. So the fully depreciated case keeps its
        // stored 0 and the other-method case stays empty.
        if (const auto amount = Depreciation::monthlyAmount(line, c.period, 2012, c.workload))
            line.amount = *amount;
        EXPECT_EQ(line.amount.has_value(), c.shown.has_value()) << c.name;
        if (line.amount && c.shown) {
            EXPECT_EQ(*line.amount, money(*c.shown)) << c.name;
        }
        EXPECT_EQ(Depreciation::remainingOf(line), money(c.remaining)) << c.name;
    }
}

// The period's stored row gives the shown amount and remark; without one both are empty, and
// a used-up asset says so in its remark.
TEST(DepreciationLine, StoredRowAndRemark) {
    // Without a stored row the line has no amount and no remark.
    Depreciation::Entries none = entries(0, 0);
    Line line = Depreciation::lineOf(card(1, 1000, 0, 0, 10, 0), none);
    EXPECT_FALSE(line.amount);
    EXPECT_EQ(line.remark, QString());

    // A stored row without an amount still brings its remark.
    Depreciation::Entries empty = entries(0, 0);
    empty.stored = Depreciation::Entries::Stored{std::nullopt, QStringLiteral("待定")};
    line = Depreciation::lineOf(card(1, 1000, 0, 0, 10, 0), empty);
    EXPECT_FALSE(line.amount);
    EXPECT_EQ(line.remark, QStringLiteral("待定"));

    // A stored amount is shown as it is, and lineOf already subtracts it from what remains: 1000 −
    // 100 = 900.
    Depreciation::Entries stored = entries(0, 0);
    stored.stored = Depreciation::Entries::Stored{money(100), QStringLiteral("第一月")};
    line = Depreciation::lineOf(card(1, 1000, 0, 0, 10, 0), stored);
    EXPECT_EQ(line.amount, money(100));
    EXPECT_EQ(line.remark, QStringLiteral("第一月"));
    EXPECT_EQ(line.remaining, money(900));

    // Accumulated 900 + 100 reaches the 1000 cost and 9 + 1 months reach the total of 10, so the
    // stored remark gives way to kFullyDepreciated.
    line = Depreciation::lineOf(card(1, 1000, 0, 900, 10, 9), storedZero(entries(100, 1)));
    EXPECT_TRUE(line.fullyDepreciated);
    EXPECT_EQ(line.remark, Depreciation::kFullyDepreciated);
}

// Both worked examples, with every value read from the books.
TEST_F(DepreciationTest, WorkedExamplesFromTheBooks) {
    // The asset fields run code, name, method, total, rate, cost, accumulated, used and entry
    // date. The stored 140 in period 1 brings A01 to 1140 accumulated and 10 used.
    addAsset({QStringLiteral("A01"), QStringLiteral("车床"), 1, 100, 0.05, 12000, 1000, 9,
              QStringLiteral("2011-05-10")});
    addDepreciation(QStringLiteral("A01"), 1, 140);
    // B01 has no card cost or date. Its 50000 comes from the two purchases before period 2, and
    // the first purchase's date becomes its entry date.
    addAsset({QStringLiteral("B01"), QStringLiteral("货车"), 2, 10000, 0.04, 0, 0, 1500, {}});
    buy(QStringLiteral("B01"), QStringLiteral("30000"), QDate(2012, 1, 10), 1);
    buy(QStringLiteral("B01"), QStringLiteral("20000"), QDate(2012, 2, 3), 1);
    buy(QStringLiteral("B01"), QStringLiteral("999"), QDate(2012, 3, 3), 1); // after the period
    addDepreciation(QStringLiteral("B01"), 1, 0);
    // Period 1's workload goes into used (1500 + 500 = 2000). Period 2's 500 is the workload
    // compute applies to period 2.
    addWorkload(QStringLiteral("B01"), 1, 500);
    addWorkload(QStringLiteral("B01"), 2, 500);
    // With period 3 current, period 2 loads as an earlier period that has no stored row and so no
    // amount.
    openPeriod(3);

    std::vector<Line> lines = depreciation().load(2);
    ASSERT_EQ(lines.size(), 2u);
    const Line &a = find(lines, QStringLiteral("A01"));
    EXPECT_EQ(a.cost, money(12000));
    EXPECT_EQ(a.accumulated, money(1140));
    EXPECT_DOUBLE_EQ(*a.used, 10);
    EXPECT_EQ(a.entryDate, QStringLiteral("2011-05-10"));
    EXPECT_FALSE(a.amount);
    const Line &b = find(lines, QStringLiteral("B01"));
    EXPECT_EQ(b.cost, money(50000));
    EXPECT_EQ(b.accumulated, money(0));
    EXPECT_DOUBLE_EQ(*b.used, 2000);
    EXPECT_EQ(b.entryDate, QStringLiteral("2012-01-10")); // the first voucher's date

    depreciation().compute(lines, 2);
    EXPECT_EQ(*find(lines, QStringLiteral("A01")).amount, money(114));
    EXPECT_EQ(find(lines, QStringLiteral("A01")).remaining, money(10146));
    EXPECT_EQ(*find(lines, QStringLiteral("B01")).amount, money(3000));
    EXPECT_EQ(find(lines, QStringLiteral("B01")).remaining, money(45000));
    // Totals sum the lines: 114 + 3000 = 3114 of depreciation and 12000 + 50000 = 62000 of cost.
    const Depreciation::Totals totals = Depreciation::totals(lines);
    EXPECT_EQ(totals.amount, money(3114));
    EXPECT_EQ(totals.cost, money(62000));
}

TEST_F(DepreciationTest, AssetEntersTheBooksWithItsFirstVoucher) {
    // Neither asset has a card cost or date, so purchases alone set their cost and entry date.
    addAsset({QStringLiteral("C01"), QStringLiteral("电脑"), 1, 10, 0, 0, 0, 0, {}});
    addAsset({QStringLiteral("D01"), QStringLiteral("未买的"), 1, 10, 0, 0, 0, 0, {}});
    buy(QStringLiteral("C01"), QStringLiteral("1000"), QDate(2012, 3, 5), 1);
    openPeriod(4);

    // A zero line of an earlier depreciation voucher names D01 but brings nothing in.
    m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 科目编码, 借方金额, 贷方金额, "
                              "资产编码) values (7, '2012-01-31', '1602', 0, 0, 'D01')"));

    std::vector<Line> march = depreciation().load(3);
    EXPECT_EQ(find(march, QStringLiteral("C01")).entryDate, QStringLiteral("2012-03-05"));
    EXPECT_EQ(find(march, QStringLiteral("D01")).entryDate, Depreciation::kNotEntered);
    depreciation().compute(march, 3);
    EXPECT_EQ(*find(march, QStringLiteral("C01")).amount, money(0)); // month of purchase
    EXPECT_EQ(*find(march, QStringLiteral("D01")).amount, money(0)); // no cost
    EXPECT_TRUE(Depreciation::voucherLines(march).empty());          // zero amounts book nothing

    // Bought in May, D01 is not depreciated in May.
    buy(QStringLiteral("D01"), QStringLiteral("600"), QDate(2012, 5, 10), 1);
    openPeriod(5);
    std::vector<Line> may = depreciation().load(5);
    EXPECT_EQ(find(may, QStringLiteral("D01")).entryDate, QStringLiteral("2012-05-10"));
    depreciation().compute(may, 5);
    EXPECT_EQ(*find(may, QStringLiteral("D01")).amount, money(0));
    // February precedes C01's purchase, so its cost there is 0: only vouchers up to the period
    // count.
    std::vector<Line> february = depreciation().load(2);
    EXPECT_EQ(find(february, QStringLiteral("C01")).cost, money(0));

    // A month stored with 0 is no used life.
    addDepreciation(QStringLiteral("C01"), 3, 0);
    std::vector<Line> april = depreciation().load(4);
    EXPECT_DOUBLE_EQ(*find(april, QStringLiteral("C01")).used, 0);
    depreciation().compute(april, 4);
    // With no month used, April spreads the whole 1000 over 10 months: 100.
    EXPECT_EQ(*find(april, QStringLiteral("C01")).amount, money(100));
}

TEST_F(DepreciationTest, FullyDepreciatedAssetKeepsItsAmount) {
    // E01 starts at 2300 of 2400 and 23 of 24 months. Period 1's stored 100 uses up both, so
    // period 2 is fully depreciated and its own remark is replaced.
    addAsset({QStringLiteral("E01"), QStringLiteral("旧车"), 1, 24, 0, 2400, 2300, 23,
              QStringLiteral("2010-01-01")});
    addDepreciation(QStringLiteral("E01"), 1, 100, QStringLiteral("最后一月"));
    addDepreciation(QStringLiteral("E01"), 2, 0, QStringLiteral("手填"));
    openPeriod(2);
    std::vector<Line> lines = depreciation().load(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].fullyDepreciated);
    EXPECT_EQ(lines[0].remark, QStringLiteral("已提足折旧 "));
    lines[0].amount = money(7); // typed by hand: computing leaves it
    depreciation().compute(lines, 2);
    EXPECT_EQ(*lines[0].amount, money(7));
    // Remaining may go below zero: 2400 − 2400 − 7 = −7.
    EXPECT_EQ(lines[0].remaining, money(-7));

    // Period 1 of the same asset is not yet fully depreciated and shows its stored row.
    std::vector<Line> january = depreciation().load(1);
    // In period 1, accumulated is still 2300 and used 23, one month short of 24.
    EXPECT_FALSE(january[0].fullyDepreciated);
    EXPECT_EQ(january[0].remark, QStringLiteral("最后一月"));
    EXPECT_EQ(*january[0].amount, money(100));
}

TEST_F(DepreciationTest, SaveOnlyForTheCurrentPeriodAndStopsAtNegative) {
    // Three identical assets of 1000 over 10 months, so compute gives each 100.
    for (const char *code : {"F01", "F02", "F03"})
        addAsset({QString::fromUtf8(code), QStringLiteral("设备"), 1, 10, 0, 1000, 0, 0,
                  QStringLiteral("2011-01-01")});
    openPeriod(2);
    std::vector<Line> lines = depreciation().load(2);
    depreciation().compute(lines, 2);
    lines[2].amount = money(2000); // more than is left
    // The surrounding spaces are trimmed when saved.
    lines[0].remark = QStringLiteral("  第一台  ");

    // A period other than the current one is refused before anything is written.
    EXPECT_EQ(depreciation().save(1, lines).result, Depreciation::SaveResult::NotCurrentPeriod);
    EXPECT_EQ(count(QStringLiteral("折旧")), 0);

    // Rows are saved in order, and saving stops at the first whose amount exceeds what remains
    // (1000 − 2000 < 0). The rows before it are not rolled back.
    const Depreciation::SaveReport report = depreciation().save(2, lines);
    EXPECT_EQ(report.result, Depreciation::SaveResult::Negative);
    EXPECT_EQ(report.failedIndex, 2);
    EXPECT_EQ(count(QStringLiteral("折旧")), 2); // the rows above stay stored
    EXPECT_EQ(m_db->scalar(QStringLiteral("select 备注 from 折旧 where 资产编码='F01'")).toString(),
              QStringLiteral("第一台"));

    lines[2].amount.reset(); // an empty amount is stored as 0
    lines[0].amount = money(99);
    // Saving again updates each asset's row for the period in place.
    EXPECT_EQ(depreciation().save(2, lines).result, Depreciation::SaveResult::Saved);
    EXPECT_EQ(count(QStringLiteral("折旧")), 3); // updated, not added again
    // The amount column holds hundredths, so 99 is stored as 9900.
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select 月折旧 from 折旧 where 资产编码='F01'")).toLongLong(),
        9900);
    EXPECT_EQ(
        m_db->scalar(QStringLiteral("select 月折旧 from 折旧 where 资产编码='F03'")).toLongLong(),
        0);
}

TEST_F(DepreciationTest, VoucherLinesCreditAccumulatedDepreciationPerAsset) {
    std::vector<Line> lines(2);
    lines[0].code = QStringLiteral("G01");
    lines[0].name = QStringLiteral("厂房");
    lines[0].amount = money(1234.5);
    lines[1].code = QStringLiteral("G02");
    lines[1].name = QStringLiteral("未存");
    // Each line gives one credit to account 1602, carrying its asset code and a summary of a fixed
    // prefix plus the asset name. A line with no amount still gets a voucher line with an empty
    // credit, while a zero amount books nothing.
    const std::vector<VoucherLine> voucher = Depreciation::voucherLines(lines);
    ASSERT_EQ(voucher.size(), 2u);
    EXPECT_EQ(voucher[0].summary, QStringLiteral("计提折旧-厂房"));
    EXPECT_EQ(voucher[0].accountCode, QStringLiteral("1602"));
    EXPECT_EQ(voucher[0].accountName, QStringLiteral("累计折旧"));
    EXPECT_EQ(voucher[0].credit, money(1234.5));
    EXPECT_EQ(voucher[0].assetCode, QStringLiteral("G01"));
    EXPECT_FALSE(voucher[0].debit);
    EXPECT_FALSE(voucher[1].credit); // nothing stored: left for the operator
}

} // namespace
