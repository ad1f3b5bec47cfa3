#pragma once

#include "data/Money.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>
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

    // Totals per code folded into the first `length` characters of each code (level-1
    // accounts from all their sub-accounts).
    static QHash<QString, Totals> byPrefix(const QHash<QString, Totals> &byCode, int length);
    // The totals of every code that begins with `prefix`.
    static Totals subtree(const QHash<QString, Totals> &byCode, const QString &prefix);

private:
    Database &m_db;
    const Session &m_session;
};
