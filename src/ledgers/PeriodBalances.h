// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

class Database;
class Session;

// Debit, credit and stock totals of some voucher rows or period totals.
struct Totals {
    Money debit;
    Money credit;
    double quantityIn = 0;
    double quantityOut = 0;

    Totals &operator+=(const Totals &other);
};

// Which way an account's balance runs, from its category.
enum class BalanceSide { Debit, Credit, None };

// Balances brought forward and movements of a range of periods, per account code, read with
// one grouped query each. A balance at the end of period n is the sum of the period totals of
// periods 0 (opening balances) to n, signed by the category; the open periods come from the
// voucher rows. The ledgers use it and the statements will.
class PeriodBalances {
public:
    PeriodBalances(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // "资产", "成本", "损益" run debit minus credit; "负债", "权益", "收入" the other way.
    static BalanceSide sideOf(const QString &category);
    static BalanceSide sideOfAccount(Database &db, const QString &code);
    // The balance of totals by the side: debit − credit or credit − debit; nullopt for another
    // category. The stock likewise, rounded to two decimals.
    static std::optional<Money> balance(BalanceSide side, const Totals &totals);
    static std::optional<double> stock(BalanceSide side, const Totals &totals);
    // A balance carried on by a movement in and out; an empty previous value counts as 0.
    // Debit side: previous + in − out; credit side: previous + out − in.
    static std::optional<Money> carry(BalanceSide side, const std::optional<Money> &previous,
                                      Money in, Money out);
    // The same for a stock of quantities, rounded to two decimals.
    static std::optional<double> carryStock(BalanceSide side, const std::optional<double> &previous,
                                            double in, double out);

    // The bound values of "入账日期 between ? and ?" over periods from..to of the year.
    QVariantList dateBounds(int fromPeriod, int toPeriod) const;

    // Debit and credit of the voucher rows of the periods (posted or not), per account code.
    // Reads the covering index alone, so stock quantities are not included.
    QHash<QString, Totals> movements(int fromPeriod, int toPeriod);
    // The same per month, read in one pass: element i holds period fromPeriod + i.
    std::vector<QHash<QString, Totals>> monthlyMovements(int fromPeriod, int toPeriod);
    // Opening balances and closed periods before `period`, per account code.
    QHash<QString, Totals> broughtForward(int period);

    // Books that start in the middle of the year keep, in the opening rows (period 0) of the
    // income ("收入") and expense ("损益") accounts, the turnover of the months before the
    // start period rather than a balance. These two categories hold such turnover.
    static bool holdsTurnover(const QString &category);
    // What an opening row adds to the net income and expenses of the year to date: for an
    // income account its credit alone, for an expense account its debit alone. The other side
    // is the profit carried forward before the books began (or nothing), and the year-to-date
    // figures leave carry-forwards out. Nothing for the other categories; amounts only.
    static Totals openingTurnover(const QString &category, const Totals &opening);
    // The year's turnover of the income and expense accounts before `period`, per account
    // code, as the year-to-date figures count it: the opening rows by openingTurnover, the
    // closed periods in full. The category is that of the code's level-1 account; codes of
    // other categories are left out.
    QHash<QString, Totals> incomeAndExpensesBefore(int period);
    // The 结账 rows of the year's turnover before `period` for a ledger's 本年累计, which lists
    // every voucher line, carry-forwards too: the closed periods and the opening rows of
    // income and expense accounts, both sides. A condition on 结账's own columns with its bound
    // values.
    std::pair<QString, QVariantList> yearTurnoverRows(int period) const;

    // Totals per code folded into the first `length` characters of each code (level-1
    // accounts from all their sub-accounts).
    static QHash<QString, Totals> byPrefix(const QHash<QString, Totals> &byCode, int length);
    // The totals of every code that begins with `prefix`.
    static Totals subtree(const QHash<QString, Totals> &byCode, const QString &prefix);

private:
    Database &m_db;
    const Session &m_session;
};
