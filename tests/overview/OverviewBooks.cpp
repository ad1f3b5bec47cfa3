// SPDX-License-Identifier: GPL-3.0-or-later
#include "overview/OverviewBooks.h"
#include "support/MonthBooks.h"

#include "data/AccountSetTemplate.h"
#include "data/Schema.h"
#include "login/AccountSetIndex.h"
#include "periodend/CarryForward.h"
#include "periodend/PeriodClosing.h"

// Inserts a 科目 row with bound parameters, each converted from UTF-8.
void OverviewBooks::addAccount(const char *code, const char *name, const char *category) {
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values (?,?,?)"),
               {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(category)});
}

// Writes a period-0 row of 结账, the opening balance; the amounts go through centsOf before they are
// stored.
void OverviewBooks::opening(const char *account, double debit, double credit) {
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                              "values (0,?,?,?)"),
               {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
}

void OverviewBooks::line(int month, int number, const char *account, double debit, double credit) {
    monthBooks::line(*m_db, month, number, account, debit, credit);
}

void OverviewBooks::endMonth(bool close) {
    monthBooks::endMonth(*m_db, m_session, close);
}

// For a start other than 1, the fixture's database is closed and replaced by a new set 年中账套 of
// 2012 starting at startPeriod. The session is pointed at it and it is opened; the CLI tests reach
// these books by that name.
void OverviewBooks::buildBooks(int startPeriod) {
    if (startPeriod != 1) {
        m_db.reset();
        m_session.databasePath = createAccountSet(QStringLiteral("年中账套"),
                                                  QStringLiteral("midyear"), 2012, startPeriod);
        m_session.accountSet = *AccountSetIndex(*m_index).find(QStringLiteral("年中账套"));
        m_db = schema::openAccountSet(m_session.databasePath);
    }
    // Nothing is closed yet; endMonth(true) closes the first two months, and the third stays open.
    m_session.currentPeriod = startPeriod;
    m_session.maxClosedPeriod = 0;
    addAccount("100201", "工商银行", "资产");
    addAccount("560201", "工资", "损益");
    addAccount("560202", "办公费", "损益");
    // The balances at the start, with what the year earned and spent before it.
    opening("1001", 500, 0);
    opening("100201", 2000, 0);
    opening("3001", 0, 2500);
    opening("5001", 0, 3000);
    opening("560201", 1200, 0);
    opening("3103", 1800, 0);

    const int first = startPeriod;
    // Each voucher number balances: 1170 debit against 1000 + 170 credit.
    line(first, 1, "100201", 1170, 0); // a sale
    line(first, 1, "5001", 0, 1000);
    line(first, 1, "2221", 0, 170);
    line(first, 2, "5401", 600, 0); // its cost
    line(first, 2, "1405", 0, 600);
    line(first, 3, "560201", 300.25, 0); // wages
    line(first, 3, "1001", 0, 300.25);
    // The taxes land in cost, so April's cost is 600 + 12.6 = 612.60.
    line(first, 4, "5403", 12.6, 0); // taxes
    line(first, 4, "2221", 0, 12.6);
    endMonth(true);

    const int second = startPeriod + 1;
    line(second, 1, "1001", 200, 0); // other income
    line(second, 1, "5051", 0, 200);
    // May's expense is 80.55 + 50 − 15 = 115.55, and its income is 200 + 40 = 240.
    line(second, 2, "560202", 80.55, 0);
    line(second, 2, "100201", 0, 80.55);
    line(second, 3, "100201", 15, 0); // interest received lowers 财务费用
    line(second, 3, "5603", 0, 15);
    line(second, 4, "5711", 50, 0);
    line(second, 4, "1001", 0, 50);
    line(second, 5, "1012", 40, 0);
    line(second, 5, "5111", 0, 40);
    line(second, 6, "5402", 30, 0); // a cost without income
    line(second, 6, "1405", 0, 30);
    endMonth(true);

    const int third = startPeriod + 2;
    line(third, 1, "1122", 500, 0);
    line(third, 1, "5001", 0, 500);
    line(third, 2, "5602", 25, 0); // on the level-1 account itself
    line(third, 2, "1001", 0, 25);
    line(third, 3, "5801", 100, 0);
    line(third, 3, "2221", 0, 100);
    line(third, 4, "5301", 0, 60);
    line(third, 4, "1002", 60, 0);
    // The 60 credit less this 20 debit nets to 40 income, so June's income is 500 + 40 = 540.
    line(third, 5, "5301", 20, 0); // some of it returned: a debit on an income account
    line(third, 5, "1002", 0, 20);
    endMonth(false);
}
