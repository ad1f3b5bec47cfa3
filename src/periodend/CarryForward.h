#pragma once

#include "data/Money.h"

#include <QDate>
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
    enum class Result { Generated, Unbalanced, NothingToCarry };
    struct Outcome {
        Result result = Result::Generated;
        int number = 0;
        QDate date;
    };

    CarryForward(Database &db, const Session &session) : m_db(db), m_session(session) {}

    std::vector<CarryForwardLine> load();
    // Replaces the template; fully empty lines are dropped.
    void save(const std::vector<CarryForwardLine> &lines);

    // The current period's net movement of one account code, by its category's direction;
    // 0 for a code that is not an account.
    Money netMovement(const QString &code);
    Money evaluate(const QString &formula);
    // The date in the current period with the day asked for, clamped to the month's end.
    QDate voucherDate(int day) const;
    // Evaluates the saved template and stores one new, unposted voucher of the current period.
    Outcome generate(int day);

    static QString message(Result result);

private:
    Database &m_db;
    const Session &m_session;
};
