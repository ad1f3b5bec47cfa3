// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Session;

// 经营概况: the year's income, costs, expenses and profit month by month, the cash at each
// month's end and the largest expense accounts. The figures are those of the income statement
// (net movements without the profit carry-forward) and of the balance table, so both agree with
// the overview to the cent.
class YearOverview {
public:
    struct Month {
        int period = 0;
        Money income; // 收入 accounts: credit − debit
        Money costs; // the accounts of the income statement's 营业成本 and 税金及附加 lines
        Money expenses; // the other 损益 accounts: debit − credit
        Money cash;     // 货币资金 at the month's end
        Money profit() const { return income - costs - expenses; }
    };

    struct Expense {
        QString code; // empty for the sum of the smaller ones
        QString name; // with its parents' names: 管理费用-工资; "其他" for the rest
        Money amount;
        QString share; // of the year's expenses, "35.2%"; empty when those are not positive
    };

    struct Result {
        int year = 0;
        std::vector<Month> months; // from the start period to the last one asked for
        // The year to date: the months plus the income and expenses of the months before the
        // start period that the opening balances hold (income accounts' credit, expense
        // accounts' debit), as the income statement's 本年累计数 counts them; cash as at the
        // last month's end.
        Month total;
        std::vector<Expense> largestExpenses; // largest first; together they make total.expenses
        QStringList costAccounts;             // level-1 codes counted as costs
    };

    // The most expense accounts listed by name; the rest are summed as "其他".
    static constexpr int kLargestExpenses = 6;
    // Level-1 accounts of 货币资金, with their sub-accounts.
    static const QStringList &cashAccounts();
    // Cost accounts when the income statement has no 营业成本 or 税金及附加 line.
    static const QStringList &defaultCostAccounts();

    YearOverview(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The months from the start period to lastPeriod.
    Result compute(int lastPeriod);

    // A part of a whole in percent with one decimal ("35.2%"); empty when the whole is not
    // positive.
    static QString shareText(Money part, Money whole);
    // "3 月"
    static QString monthName(int period);

private:
    // The level-1 codes the stored income statement's 营业成本 and 税金及附加 lines name.
    QStringList costAccounts();

    Database &m_db;
    const Session &m_session;
};
