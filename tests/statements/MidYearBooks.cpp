// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/MidYearBooks.h"
#include "support/MonthBooks.h"

#include "data/Schema.h"
#include "login/AccountSetIndex.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"

// Gives each parameterized instance a readable suffix instead of an index.
std::string midYearOpeningName(const ::testing::TestParamInfo<MidYearOpening> &info) {
    return info.param == MidYearOpening::CarriedForward ? "CarriedForward" : "NaturalSideOnly";
}

// The function-local static is built on the first call and returned by reference thereafter.
const QString &MidYearBooks::midYearSetName() {
    static const QString name = QStringLiteral("七月启用");
    return name;
}

// The open database is released before a new account set is created and opened in its place. find
// is dereferenced on the assumption that the set just created is in the index. With
// maxClosedPeriod 0, no period counts as closed.
void MidYearBooks::openMidYearSet() {
    m_db.reset();
    m_session.databasePath =
        createAccountSet(midYearSetName(), QStringLiteral("july"), 2012, kMidYearStart);
    m_session.accountSet = *AccountSetIndex(*m_index).find(midYearSetName());
    m_db = schema::openAccountSet(m_session.databasePath);
    moveToServerWhenAsked();
    m_session.currentPeriod = kMidYearStart;
    m_session.maxClosedPeriod = 0;
}

// Opening balances are 结账 rows of period 0, with amounts converted to cents.
void MidYearBooks::midYearOpening(const char *account, double debit, double credit) {
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                              "values (0,?,?,?)"),
               {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
}

void MidYearBooks::midYearLine(int month, int number, const char *account, double debit,
                               double credit) {
    monthBooks::line(*m_db, month, number, account, debit, credit);
}

void MidYearBooks::midYearEndMonth(bool close) {
    monthBooks::endMonth(*m_db, m_session, close);
}

// Assets open at 113,000 + 2,000 = 115,000, matched by 100,000 capital and 15,000 profit. The
// profit either sits in 3103 (carried forward) or arises as 50,000 − 30,000 − 5,000 from the
// one-sided income and expense rows.
void MidYearBooks::buildMidYearBooks(MidYearOpening how) {
    openMidYearSet();
    midYearOpening("1002", 113000, 0);
    midYearOpening("1405", 2000, 0);
    midYearOpening("3001", 0, 100000);
    if (how == MidYearOpening::CarriedForward) {
        // January–June earned 50,000, cost 30,000 and spent 5,000, all carried forward.
        midYearOpening("3103", 0, 15000);
        midYearOpening("5001", 50000, 50000);
        midYearOpening("5401", 30000, 30000);
        midYearOpening("5602", 5000, 5000);
    } else {
        midYearOpening("5001", 0, 50000);
        midYearOpening("5401", 30000, 0);
        midYearOpening("5602", 5000, 0);
    }

    // July's profit: 1,000 − 600 − 80 − 200 = 120.
    midYearLine(7, 1, "1002", 1000, 0); // a sale
    midYearLine(7, 1, "5001", 0, 1000);
    midYearLine(7, 2, "5401", 600, 0); // its cost
    midYearLine(7, 2, "1405", 0, 600);
    midYearLine(7, 3, "5601", 80, 0); // selling expenses
    midYearLine(7, 3, "1002", 0, 80);
    midYearLine(7, 4, "5602", 200, 0); // office expenses
    midYearLine(7, 4, "1002", 0, 200);
    midYearEndMonth(true);

    // August's profit: 2,000 − 100 − 1,100 − 300 = 500.
    midYearLine(8, 1, "1002", 2000, 0);
    midYearLine(8, 1, "5001", 0, 2000);
    midYearLine(8, 2, "5001", 100, 0); // a return: a debit on the income account
    midYearLine(8, 2, "1002", 0, 100);
    midYearLine(8, 3, "5401", 1100, 0);
    midYearLine(8, 3, "1405", 0, 1100);
    midYearLine(8, 4, "5602", 300, 0);
    midYearLine(8, 4, "1002", 0, 300);
    // August is carried forward but not closed, so statements for period 8 read an open month.
    midYearEndMonth(false);
}
