// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

class Database;
class Session;

// One line of the carry-forward template: amounts are formulas, account codes joined by "+".
struct CarryForwardLine {
    QString summary;
    QString account;
    QString debitFormula;
    QString creditFormula;

    bool isEmpty() const;
};

// The carry-forward template (结转) and the voucher it generates over the current period.
class CarryForward {
public:
    enum class Result { Generated, Unbalanced, NothingToCarry, PeriodChanged };
    // One line of the voucher the template gives for the current period.
    struct GeneratedLine {
        QString summary;
        QString account;
        Money debit;
        Money credit;
    };
    struct Outcome {
        Result result = Result::Generated;
        int number = 0;
        QDate date;
        std::vector<GeneratedLine> lines; // as written, or as they would have been
    };

    CarryForward(Database &db, const Session &session) : m_db(db), m_session(session) {}

    std::vector<CarryForwardLine> load();
    // Replaces the template; fully empty lines are dropped.
    void save(const std::vector<CarryForwardLine> &lines);

    // The current period's net movement of an account code and the accounts below it, each
    // by its category's direction; 0 for a code that is not an account.
    Money netMovement(const QString &code);
    Money evaluate(const QString &formula);
    // The voucher lines the saved template gives for the current period: a line whose
    // formula is its own account becomes one line per account below it that moved (sub-accounts
    // another template line names are left to that line); other lines carry their formulas'
    // sums. Lines without an amount are left out.
    std::vector<GeneratedLine> voucherLines();
    // The date in the current period with the day asked for, clamped to the month's end.
    QDate voucherDate(int day) const;
    // Evaluates the saved template and stores one new, unposted voucher of the current period.
    Outcome generate(int day);

    static QString message(Result result);

private:
    // Net movement of every account code with voucher rows in the current period (zero left out).
    QHash<QString, Money> movements();
    Money evaluate(const QString &formula, const QHash<QString, Money> &moved);
    // The moved codes that begin with `code`, less those that begin with a longer code of
    // `moreSpecific` that itself begins with `code`.
    static QStringList codesUnder(const QHash<QString, Money> &moved, const QString &code,
                                  const QStringList &moreSpecific);

    Database &m_db;
    const Session &m_session;
};
