// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Session;

// 科目汇总表: debit and credit totals of the voucher rows between two dates, optionally of a
// range of voucher numbers (in every month), per level-1 account or per account as posted.
class AccountSummary {
public:
    struct Line {
        int number = 0;
        QString code;
        QString name;
        Money debit;
        Money credit;
    };

    struct NumberRange {
        int first = 0;
        int last = 0;
    };

    AccountSummary(Database &db, const Session &session) : m_db(db), m_session(session) {}

    std::vector<Line> fill(const QDate &from, const QDate &to, bool multiLevel,
                           const std::optional<NumberRange> &numbers = std::nullopt);

    static QStringList titles();
    static QString cellText(const Line &line, int column);

private:
    Database &m_db;
    const Session &m_session;
};
