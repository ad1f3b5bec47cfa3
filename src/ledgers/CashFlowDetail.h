// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include "ledgers/Highlight.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Database;
class Session;

// 流量明细表: per cash-flow item, its voucher rows of one period and their total; and the rows
// of cash-flow accounts that still lack an item.
class CashFlowDetail {
public:
    enum class LineKind { UnassignedHeader, Unassigned, Item, Voucher, Total };

    struct Line {
        LineKind kind = LineKind::Voucher;
        int rowNumber = 0; // the grid row of item lines and of unassigned rows
        QString code;      // the item code (an unassigned row's own 流量编码, always empty)
        QString name;      // the item name; an unassigned row's account code
        QDate date;
        int voucherNumber = 0;
        QString summary;
        Money debit; // total lines: the sums of the shown amounts
        Money credit;
    };

    CashFlowDetail(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The voucher rows of the period on accounts marked for cash flow that have no item.
    std::vector<Line> unassigned(int period);
    // The condition on 凭证 v of the period's lines that lack their cash-flow item, and its
    // values: lines on cash accounts without one, except in vouchers whose lines are all on
    // cash accounts (a deposit, a transfer between banks), which move no cash in or out.
    static QString unassignedCondition();
    static QVariantList unassignedValues(int year, int period);
    // Items whose code or name contains the filter (all when empty), each with its rows.
    std::vector<Line> search(const QString &filter, int period);

    static QStringList titles();
    static QString cellText(const Line &line, int column);
    static Highlight highlight(const Line &line, int column);

private:
    Database &m_db;
    const Session &m_session;
};
