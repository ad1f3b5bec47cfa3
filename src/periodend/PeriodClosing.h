// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class Database;
class Session;

// Closing turns the audited vouchers of the current period into period totals (结账 rows per
// account, asset, main and secondary project); cancelling removes the last closed period.
class PeriodClosing {
public:
    enum class Result { Closed, Cancelled, NotPermitted, UnauditedRows, YearEnd, PeriodChanged };
    using Progress = std::function<void(int done, int total)>;

    PeriodClosing(Database &db, const Session &session) : m_db(db), m_session(session) {}

    // The checks made before the closing window opens.
    Result check();
    // Writes the period's totals in one transaction that holds the write lock from its start,
    // checks made inside it: a failure leaves no row behind, and a month is closed once even
    // when two programs close at the same moment (the second finds the period moved on).
    Result close(const Progress &progress = {});
    // Removes the last closed period, under the same lock and checks.
    Result cancel();

    static QString message(Result result);

    // One period's voucher rows grouped the way closing groups them: one row per account,
    // asset, main and secondary project, absent (NULL) codes kept apart from present ones,
    // rows with an empty-text code left out (they belong to none of the eight code patterns).
    // Columns 科目编码, 资产编码, 主项目编码, 次项目编码, 借方合计, 贷方合计, 入库合计,
    // 出库合计. Its two placeholders take the month's bounds (sqlDates::monthBounds).
    static QString groupedVoucherTotalsSql();

private:
    Database &m_db;
    const Session &m_session;
};
