// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/Voucher.h"

class Database;
class Session;

// Posting and audit marks of one voucher: 记账编号 and 审核编号 on all its rows.
class VoucherMarks {
public:
    enum class Result {
        Done,
        Unchanged, // already in that state: nothing to do, nothing to say
        NoVoucher, // nothing stored under that number and month
        NotPermitted,
        AuditedCannotUnpost,
        NotPostedCannotAudit,
        MonthClosed, // a closed month keeps the marks its closing relied on
    };

    VoucherMarks(Database &db, const Session &session) : m_db(db), m_session(session) {}

    Result post(const VoucherKey &key);
    Result cancelPosting(const VoucherKey &key);
    Result audit(const VoucherKey &key);
    Result cancelAudit(const VoucherKey &key);

    static QString message(Result result);

private:
    struct State {
        bool exists = false;
        bool posted = false;
        bool audited = false;
    };
    State stateOf(const VoucherKey &key);
    // Sets the mark on every line and logs the change as `action`.
    void setMark(const VoucherKey &key, const QString &column, const QVariant &value,
                 const QString &action);

    Database &m_db;
    const Session &m_session;
};
