// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/DetailLedger.h"
#include "statements/MidYearBooks.h"

namespace {

// A ledger's 本年累计 is the year's turnover, carry-forward entries included: in books that
// start in July it takes both sides of what the opening rows of income and expense accounts
// hold of January–June, and never the opening balance of another account.
class MidYearLedgerTest : public MidYearBooks,
                          public ::testing::WithParamInterface<MidYearOpening> {
protected:
    static QueryConditions::Sql midYearAccount(const char *code) {
        QueryConditions conditions(QueryConditions::codeFields());
        conditions.add({QStringLiteral("科目编码"), QStringLiteral("="), QString::fromUtf8(code)});
        return conditions.sql();
    }
    // The debit and credit of each 本年累计 line of the account's ledger from `from` to 8.
    QStringList midYearTotals(const char *code, int from) {
        DetailLedger ledger(*m_db, m_session);
        std::vector<DetailLedger::Line> lines = ledger.fill(midYearAccount(code), from, 8);
        EXPECT_TRUE(ledger.addSubtotals(lines, midYearAccount(code), from));
        QStringList totals;
        for (const DetailLedger::Line &line : lines) {
            if (line.kind == DetailLedger::LineKind::YearTotal)
                totals << DetailLedger::cellText(line, 4) + QLatin1Char('/') +
                              DetailLedger::cellText(line, 5);
        }
        return totals;
    }
};

TEST_P(MidYearLedgerTest, YearTotalsTakeTheTurnoverBeforeTheStart) {
    buildMidYearBooks(GetParam());
    const struct {
        MidYearOpening opening;
        const char *account;
        int from;
        QStringList totals; // 借方/贷方 of each 本年累计 line
    } cases[] = {
        // Carried forward each month: the year's two sides stay equal.
        {MidYearOpening::CarriedForward, "5001", 7, {"51,000.00/51,000.00", "53,000.00/53,000.00"}},
        {MidYearOpening::CarriedForward, "5001", 8, {"53,000.00/53,000.00"}},
        {MidYearOpening::CarriedForward, "5602", 7, {"5,200.00/5,200.00", "5,500.00/5,500.00"}},
        // The bank's opening row is a balance, not turnover.
        {MidYearOpening::CarriedForward, "1002", 7, {"1,000.00/280.00", "3,000.00/680.00"}},
        {MidYearOpening::CarriedForward, "1002", 8, {"3,000.00/680.00"}},
        // Entered on their own side alone, January–June were never carried forward.
        {MidYearOpening::NaturalSideOnly, "5001", 7, {"1,000.00/51,000.00", "3,000.00/53,000.00"}},
        {MidYearOpening::NaturalSideOnly, "5401", 8, {"31,700.00/1,700.00"}},
    };
    int checked = 0;
    for (const auto &c : cases) {
        if (c.opening != GetParam())
            continue;
        ++checked;
        EXPECT_EQ(midYearTotals(c.account, c.from), c.totals) << c.account << " from " << c.from;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Openings, MidYearLedgerTest,
                         ::testing::Values(MidYearOpening::CarriedForward,
                                           MidYearOpening::NaturalSideOnly),
                         midYearOpeningName);

} // namespace
