#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

class Database;
class Session;

// Debit, credit and stock totals of some voucher rows or period totals.
struct Totals {
    double debit = 0;
    double credit = 0;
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
    // The balance and the stock of totals, rounded to cents; nullopt for another category.
    static std::optional<double> balance(BalanceSide side, const Totals &totals);
    static std::optional<double> stock(BalanceSide side, const Totals &totals);
    // A balance (or stock) carried on by a movement in and out, rounded to cents; an empty
    // previous value counts as 0. Debit side: previous + in − out; credit side: previous +
    // out − in.
    static std::optional<double> carry(BalanceSide side, const std::optional<double> &previous,
                                       double in, double out);

    // The bound values of "入账日期 between ? and ?" over periods from..to of the year.
    QVariantList dateBounds(int fromPeriod, int toPeriod) const;

    // Debit and credit of the voucher rows of the periods (posted or not), per account code.
    // Reads the covering index alone, so stock quantities are not included.
    QHash<QString, Totals> movements(int fromPeriod, int toPeriod);
    // Opening balances and closed periods before `period`, per account code.
    QHash<QString, Totals> broughtForward(int period);

    // The totals of every code that begins with `prefix`.
    static Totals subtree(const QHash<QString, Totals> &byCode, const QString &prefix);

private:
    Database &m_db;
    const Session &m_session;
};
