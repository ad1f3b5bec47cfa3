// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Session;

// 科目余额表: per account, the totals of its whole subtree (every code beginning with its code):
// balance brought forward, debit and credit of the range and closing balance.
class BalanceTable {
public:
    struct Line {
        int number = 0;
        QString code;
        QString name;
        QString category;
        std::optional<Money> opening; // empty for an account of another category
        std::optional<Money> debit;   // empty when the subtree has no voucher row in the range
        std::optional<Money> credit;
        std::optional<Money> closing;
        Money openingNet; // debit − credit brought forward, whatever the category
    };

    BalanceTable(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // A typed code lists that account and those below it; otherwise the level-1 accounts, or
    // the whole chart with multiLevel.
    std::vector<Line> fill(const QString &code, bool multiLevel, int fromPeriod, int toPeriod);

    static QStringList titles();
    static QString cellText(const Line &line, int column);

private:
    Database &m_db;
    const Session &m_session;
};
