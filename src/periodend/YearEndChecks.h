// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Database;
class Session;

// What stands between a year and the next one made from it. The year-end figures become the
// next year's opening balances, so every voucher of the year must be in them for good (months
// 1–11 closed, December posted and audited), income and expenses carried forward (the new
// year's income statement starts from nothing) and the year's profit moved out of the profit
// account into 3104 利润分配 (else it would stand as this year's profit again).
class YearEndChecks {
public:
    YearEndChecks(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // Every reason, each a whole sentence for the operator; empty when the year is ready.
    QStringList problems() const;

private:
    QString monthsNotClosed() const;
    QString decemberNotMarked() const;
    // Income and expense accounts, and the profit accounts, that still hold a balance.
    QStringList balancesLeft() const;

    Database &m_db;
    const Session &m_session;
};
