// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The year-end data: per account and combination of main project, secondary project and
// asset, the balance at the end of the year, ready to become the next year's opening balances:
// the net of the whole year's debits and credits on its debit or its credit side, and the net
// stock on its in or its out side. Groups whose balance and stock are both zero (income and
// expenses carried forward, accounts settled) are left out, so next year's income statement
// starts from nothing.
// Period 12 is never closed through closing, so they are the period totals of periods 0–11
// (opening balances and closed months) plus the vouchers of period 12 grouped the way closing
// groups them; when period 12 has 结账 rows after all, the period totals of 0–12 alone. An
// absent code (NULL) and an empty text count as the same empty code.
class YearEndTotals {
public:
    struct Row {
        QString account;
        QString mainProject;
        QString secondaryProject;
        QString asset;
        Money debit;
        Money credit;
        double quantityIn = 0;
        double quantityOut = 0;
    };

    YearEndTotals(Database &db, int year) : m_db(db), m_year(year) {}

    // Ordered by account, main project, secondary project and asset, an empty code first: a
    // row comes after every row whose filled codes it shares, so importing them in this order
    // into 期初 never meets its duplicate test (an unsplit row before the account's split ones).
    QList<Row> rows() const;
    // True when period 12 has 结账 rows: its vouchers are then already in them.
    bool periodTwelveClosed() const;
    // Which months the figures cover, for the operator ("期初余额, 1–11 月结账数和 12 月凭证").
    QString coverage() const;

    // The grid and sheet titles of columns 1–8: 科目编码, 主项目编码, 次项目编码, 资产编码,
    // 借方合计, 贷方合计, 入库合计, 出库合计 (the codes in another order than 期初's).
    static const QStringList &columnTitles();
    // A row as the texts of columns 1–8: the codes, the amounts with separators and two
    // decimals like every report, then the stock as plain numbers.
    static QStringList cells(const Row &row);

private:
    Database &m_db;
    int m_year;
};
