// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/OpenItems.h"
#include "partners/Aging.h"
#include "partners/PartnerBooks.h"
#include "partners/Settlements.h"

#include <QDate>

namespace {

// Every line and opening in the cases carries this customer.
const QString kCustomer = QStringLiteral("C01");

// One voucher line on 1122 for the customer. A negative debit is a red-ink reversal: in
// RedInkReversalTakesBackItsInvoice the -300 takes back February's 300 invoice, leaving January's
// and March's 100 each.
struct Entry {
    const char *date;
    double debit;
    double credit;
};

// An opening item with its own date.
struct DatedOpening {
    const char *date;
    double amount;
};

// A manual settlement of `amount` from entry `settling` against entry `item`. Both are indexes
// into the entries.
struct Manual {
    int settling; // index into the entries
    int item;
    double amount;
};

struct Expected {
    const char *date;
    double open;
};

// One hand-worked case: the books to build, the date to look from and the open items, advance and
// aging bands expected then.
struct AgingCase {
    const char *name;
    double opening; // the customer's opening balance on 1122
    std::vector<DatedOpening> dated;
    std::vector<Entry> entries; // voucher i + 1 each
    std::vector<Manual> manual;
    const char *asOf;
    std::vector<Expected> open;
    double advance;
    std::vector<double> bands; // 0-30, 31-60, 61-90, 91-180, 181-365, over 365
};

// The dated openings split the 800. The 600 paid on 2012-01-10 takes all of the oldest 500 and 100
// of the December item, leaving 200 dated 2011-12-20; the invoice of 2012-01-31 falls after the
// as-of date. From 2011-12-20 to 2012-01-19 is 30 days, the last day of 0-30. One day later, in
// the next case, it is 31 days and moves to 31-60.
const AgingCase kCases[] = {
    {"OldestFirstAcrossTheYearEndInsideTheBand",
     800,
     {{"2011-11-15", 500}, {"2011-12-20", 300}},
     {{"2012-01-10", 0, 600}, {"2012-01-31", 400, 0}},
     {},
     "2012-01-19",
     {{"2011-12-20", 200}},
     0,
     {200, 0, 0, 0, 0, 0}},
    {"OldestFirstAcrossTheYearEndPastTheBandEdge",
     800,
     {{"2011-11-15", 500}, {"2011-12-20", 300}},
     {{"2012-01-10", 0, 600}, {"2012-01-31", 400, 0}},
     {},
     "2012-01-20",
     {{"2011-12-20", 200}},
     0,
     {0, 200, 0, 0, 0, 0}},
    {"PartialSettlementLeavesTheRest",
     0,
     {},
     {{"2012-01-05", 1000, 0}, {"2012-02-10", 0, 400}},
     {},
     "2012-03-31",
     {{"2012-01-05", 600}},
     0,
     {0, 0, 600, 0, 0, 0}},
    {"AdvanceSettlesTheNextInvoice",
     0,
     {},
     {{"2012-01-05", 0, 500}, {"2012-02-01", 300, 0}},
     {},
     "2012-02-29",
     {},
     200,
     {0, 0, 0, 0, 0, 0}},
    {"ManualSettlementSkipsTheOldest",
     0,
     {},
     {{"2012-01-05", 100, 0}, {"2012-02-05", 200, 0}, {"2012-03-01", 0, 200}},
     {{2, 1, 200}},
     "2012-03-31",
     {{"2012-01-05", 100}},
     0,
     {0, 0, 100, 0, 0, 0}},
    {"LaterPaymentTakesWhatTheManualOneLeft",
     0,
     {},
     {{"2012-01-05", 100, 0},
      {"2012-02-05", 200, 0},
      {"2012-03-01", 0, 150},
      {"2012-03-20", 0, 100}},
     {{3, 0, 100}},
     "2012-03-31",
     {{"2012-02-05", 50}},
     0,
     {0, 50, 0, 0, 0, 0}},
    {"RedInkReversalTakesBackItsInvoice",
     0,
     {},
     {{"2012-01-05", 100, 0},
      {"2012-02-05", 300, 0},
      {"2012-03-01", 100, 0},
      {"2012-03-10", -300, 0}},
     {},
     "2012-03-31",
     {{"2012-01-05", 100}, {"2012-03-01", 100}},
     0,
     {100, 0, 100, 0, 0, 0}},
    {"OpeningItemsAgeFromTheirDatesAndTheRestFromTheStart",
     1000,
     {{"2011-06-30", 400}},
     {},
     {},
     "2012-01-31",
     {{"2011-06-30", 400}, {"2012-01-01", 600}},
     0,
     {600, 0, 0, 0, 400, 0}},
    {"OverAYearOld",
     250,
     {{"2010-12-31", 250}},
     {},
     {},
     "2012-01-15",
     {{"2010-12-31", 250}},
     0,
     {0, 0, 0, 0, 0, 250}},
};

// Failures name the case, not its bytes.
[[maybe_unused]] void PrintTo(const AgingCase &c, std::ostream *out) {
    *out << c.name;
}

// Runs once for each entry of kCases, each in its own fixture.
class OpenItemsTest : public PartnerBooks, public ::testing::WithParamInterface<AgingCase> {};

TEST_P(OpenItemsTest, ItemsAgesAndTotalsMatchTheHandFigures) {
    const AgingCase &c = GetParam();
    addProject(kCustomer, QStringLiteral("客户甲"));
    // A zero opening adds no opening line.
    if (c.opening != 0)
        addOpening(QStringLiteral("1122"), c.opening, 0, kCustomer);
    // An opening balance not covered by dated items ages from the start of the year: 1000 less the
    // dated 400 leaves 600 dated 2012-01-01.
    for (const DatedOpening &opening : c.dated)
        addDatedOpening(QStringLiteral("1122"), kCustomer, QString::fromUtf8(opening.date),
                        opening.amount);
    for (size_t i = 0; i < c.entries.size(); ++i)
        addPartnerLine(int(i) + 1, QString::fromUtf8(c.entries[i].date), QStringLiteral("1122"),
                       kCustomer, c.entries[i].debit, c.entries[i].credit);
    const auto refOf = [&](int index) {
        return LineRef{
            QDate::fromString(QString::fromUtf8(c.entries[size_t(index)].date), Qt::ISODate)
                .month(),
            index + 1, 1};
    };
    for (const Manual &manual : c.manual) {
        const auto outcome = Settlements(*m_db, m_session)
                                 .settle({QStringLiteral("1122"),
                                          kCustomer,
                                          refOf(manual.settling),
                                          {{refOf(manual.item), money(manual.amount)}}});
        // A refused settlement stops the case and prints its message.
        ASSERT_EQ(outcome.result, Settlements::Result::Saved) << outcome.message();
    }

    const QDate asOf = QDate::fromString(QString::fromUtf8(c.asOf), Qt::ISODate);
    // Open items scoped to account 1122 only.
    const auto partners =
        OpenItems(*m_db, m_session).asOf(PartnerScope::parse(QStringLiteral("1122")), asOf);
    std::vector<std::pair<QDate, Money>> open;
    Money advance;
    for (const PartnerItems &partner : partners) {
        EXPECT_EQ(partner.partner, kCustomer);
        for (const OpenItem &item : partner.items)
            open.emplace_back(item.date, item.open);
        // Credits not matched by any invoice count as advances. In AdvanceSettlesTheNextInvoice
        // the 500 received first covers the 300 invoice, and 200 stays as an advance.
        advance += partner.advancesTotal();
    }
    std::vector<std::pair<QDate, Money>> expected;
    for (const Expected &item : c.open)
        expected.emplace_back(QDate::fromString(QString::fromUtf8(item.date), Qt::ISODate),
                              money(item.open));
    // In LaterPaymentTakesWhatTheManualOneLeft, the manual 100 from the 2012-03-20 payment clears
    // January's invoice. The 150 paid on 2012-03-01 then takes 150 of February's 200, leaving 50.
    EXPECT_EQ(open, expected);
    EXPECT_EQ(advance, money(c.advance));

    // The aging is asked under the 应收 scope instead, and it must see the same items as the 1122
    // scope.
    const AgingReport report =
        Aging(*m_db, m_session).compute(PartnerScope::parse(QStringLiteral("应收")), asOf);
    std::vector<Money> bands;
    for (double band : c.bands)
        bands.push_back(money(band));
    // Days run from an item's date to the as-of date. For example, 2012-01-05 to 2012-03-31 is 86
    // days, in 61-90, and 2010-12-31 to 2012-01-15 is 380 days, over 365.
    EXPECT_EQ(report.total.bands, bands);
    EXPECT_EQ(report.advancesTotal, money(c.advance));

    // Open items less advances are the ledger's balance as of the date.
    double balance = c.opening;
    for (const Entry &entry : c.entries) {
        if (QString::fromUtf8(entry.date) <= QString::fromUtf8(c.asOf))
            balance += entry.debit - entry.credit;
    }
    EXPECT_EQ(report.net(), money(balance));
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, OpenItemsTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class PartnerAgingTest : public PartnerBooks {};

// Under 应收, C01's 300 on 1122 and 100 on 1221 are added into one row of 400.
TEST_F(PartnerAgingTest, GroupAddsAccountsPerPartnerAndSharesSumToTheTotal) {
    addProject(QStringLiteral("C01"), QStringLiteral("客户甲"));
    addProject(QStringLiteral("C02"), QStringLiteral("客户乙"));
    addPartnerLine(1, "2012-01-10", "1122", "C01", 300, 0);
    addPartnerLine(2, "2012-03-01", "1221", "C01", 100, 0);
    addPartnerLine(3, "2012-02-01", "1122", "C02", 0, 50);  // an advance
    addPartnerLine(4, "2012-03-20", "2202", "C02", 0, 999); // a payable: outside the scope

    const AgingReport report = Aging(*m_db, m_session)
                                   .compute(PartnerScope::parse(QStringLiteral("应收")),
                                            QDate(2012, 3, 31), *AgingBands::parse("30,60,90"));
    // C02 has only an advance, so it gets no aging row.
    ASSERT_EQ(report.rows.size(), 1u);
    // The 300 from 2012-01-10 is 81 days old on 2012-03-31 and falls in 61-90. The 100 from
    // 2012-03-01 is 30 days old and falls in 0-30. The last cell is the 81 days.
    EXPECT_EQ(report.cells(report.rows[0]),
              (QStringList{"C01", "客户甲", "400.00", "100.00", "", "300.00", "", "81"}));
    // Shares are taken of the 400 total: 100 is 25.00% and 300 is 75.00%.
    EXPECT_EQ(report.shareCells(),
              (QStringList{"", "占比", "100.00%", "25.00%", "0.00%", "75.00%", "0.00%", ""}));
    ASSERT_EQ(report.advances.size(), 1u);
    EXPECT_EQ(AgingReport::advanceCells(report.advances[0]),
              (QStringList{"C02", "客户乙", "1122", "50.00", "2012-2-1"}));
    // 400 open less the 50 advance.
    EXPECT_EQ(report.net(), money(350));
    // Three limits give four band titles, starting at column 3.
    EXPECT_EQ(report.titles().mid(3, 4), (QStringList{"0-30天", "31-60天", "61-90天", "90天以上"}));

    const auto overdue =
        Aging(*m_db, m_session)
            .largestOverdue(PartnerScope::parse(QStringLiteral("应收")), QDate(2012, 3, 31), 30, 5);
    // Only the 300 is listed; the 100 from 2012-03-01 is not.
    ASSERT_EQ(overdue.size(), 1u);
    EXPECT_EQ(overdue[0].amount, money(300));
}

TEST_F(PartnerAgingTest, SecondaryProjectIsThePartnerWhereTheAccountCarriesOnlyThat) {
    addAccount(QStringLiteral("224101"), QStringLiteral("押金"), QStringLiteral("负债"));
    m_db->exec(QStringLiteral("update 科目 set 次项目=1 where 科目编码='224101'"));
    Extra extra;
    extra.mainProject = QStringLiteral("DEPT");
    extra.secondaryProject = QStringLiteral("S01");
    // The line's main project DEPT is not taken as the partner, since the account carries only the
    // secondary project.
    addLine(1, "2012-02-01", "224101", 0, 80, extra);
    const auto partners =
        OpenItems(*m_db, m_session)
            .asOf(PartnerScope::parse(QStringLiteral("应付")), QDate(2012, 2, 29));
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_EQ(partners[0].partner, QStringLiteral("S01"));
    EXPECT_EQ(partners[0].balance(), money(80)); // credit raises a payable
}

TEST(AgingBandsTest, ParseRefusesWhatIsNotRising) {
    EXPECT_TRUE(AgingBands::parse("30,60,90,180,365"));
    // Refused: empty text, a zero limit, falling or repeated limits, non-numbers and a negative
    // limit.
    for (const char *text : {"", "0,30", "60,30", "30,30", "a,30", "-5"})
        EXPECT_FALSE(AgingBands::parse(QString::fromUtf8(text))) << text;
    const AgingBands bands;
    // With the default limits each band includes its upper day: 30 is still band 0, 365 is band 4,
    // and 366 falls in the last band.
    EXPECT_EQ(bands.bandOf(0), 0);
    EXPECT_EQ(bands.bandOf(30), 0);
    EXPECT_EQ(bands.bandOf(31), 1);
    EXPECT_EQ(bands.bandOf(365), 4);
    EXPECT_EQ(bands.bandOf(366), 5);
}

TEST(LineRefTest, TextReadsBack) {
    for (const LineRef &ref :
         {LineRef{3, 12, 1}, LineRef{3, 12, 2}, LineRef{0, 0, 0}, LineRef{0, 0, 2}})
        EXPECT_EQ(LineRef::parse(ref.text()), ref) << ref.text();
    // Refused: month 13, a zero voucher or line, and text that is not a reference.
    for (const char *text : {"13-1", "0-5", "3-0", "x", "3-12-0"})
        EXPECT_FALSE(LineRef::parse(QString::fromUtf8(text))) << text;
}

} // namespace
