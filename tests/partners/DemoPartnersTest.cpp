// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DemoBooks.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "partners/Aging.h"
#include "partners/PartnerStatement.h"
#include "support/TestBooks.h"

namespace {

// The demo books' customers and suppliers: the aging, the open items and the statements agree
// with the ledgers to the cent.
class DemoPartnersTest : public TestBooks {
protected:
    // Demo books, then period 12 current and 11 closed, so the reports run through the year end.
    void SetUp() override {
        TestBooks::SetUp();
        DemoBooks(*m_db, m_session).fill(6000, 5);
        m_session.currentPeriod = 12;
        m_session.maxClosedPeriod = 11;
    }
    // Closing balance of `code` over periods 1 to 12. It is zero when the table has no line for
    // the code or that line has no closing.
    Money closingOf(const QString &code) {
        for (const BalanceTable::Line &line :
             BalanceTable(*m_db, m_session).fill(code, false, 1, 12))
            if (line.code == code)
                return line.closing.value_or(Money());
        return {};
    }
};

TEST_F(DemoPartnersTest, AgingOpenItemsAndStatementsAgreeWithTheLedgers) {
    const QDate yearEnd(2012, 12, 31);
    for (const QString &code : {QStringLiteral("1122"), QStringLiteral("2202")}) {
        const AgingReport report = Aging(*m_db, m_session).compute(PartnerScope{{code}}, yearEnd);
        // For each account, the aging's net of open items less advances must equal the ledger's
        // closing.
        EXPECT_EQ(report.net(), closingOf(code)) << code;
        // More than ten partner rows for each account.
        EXPECT_GT(report.rows.size(), 10u) << code;
    }
    const AgingReport customers =
        Aging(*m_db, m_session).compute(PartnerScope{{QStringLiteral("1122")}}, yearEnd);
    // Some paid late or never: items in more than one band.
    int bandsUsed = 0;
    // Counts the bands that hold any amount.
    for (const Money &band : customers.total.bands)
        bandsUsed += band.isZero() ? 0 : 1;
    EXPECT_GE(bandsUsed, 3);

    // A few customers through the statement and the detail ledger.
    for (size_t i = 0; i < customers.rows.size(); i += customers.rows.size() / 5) {
        const QString partner = customers.rows[i].partner;
        QueryConditions conditions(QueryConditions::codeFields());
        conditions.add({QStringLiteral("科目编码"), QStringLiteral("="), QStringLiteral("1122")});
        conditions.add({QStringLiteral("主项目编码"), QStringLiteral("="), partner});
        // Detail ledger for periods 7 to 12. Its first row carries the opening balance and its
        // last the closing.
        const auto ledger = DetailLedger(*m_db, m_session).fill(conditions.sql(), 7, 12);
        const PartnerStatement statement = PartnerStatements(*m_db, m_session)
                                               .compute(PartnerScope{{QStringLiteral("1122")}},
                                                        partner, QDate(2012, 7, 1), yearEnd);
        EXPECT_EQ(statement.opening, *ledger.front().balance) << partner;
        EXPECT_EQ(statement.closing, *ledger.back().balance) << partner;
        // The statement's closing must also equal that customer's aging total.
        EXPECT_EQ(statement.closing, customers.rows[i].total) << partner;
        Money open;
        for (const OpenItem &item : statement.openItems)
            open += item.open;
        // The open items alone must add up to the closing balance.
        EXPECT_EQ(open, statement.closing) << partner;
    }
}

} // namespace
