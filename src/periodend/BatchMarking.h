// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class Database;
class Session;

// Posting and audit marks of every voucher row of the current period at once.
class BatchMarking {
public:
    enum class Command { Post, CancelPosting, Audit, CancelAudit };
    enum class Result { Done, NotPermitted, AuditedRowsExist, UnpostedRowsExist, PeriodChanged };
    // Told the number of rows to stamp before the work and again when it is done.
    using Progress = std::function<void(int done, int total)>;

    BatchMarking(Database &db, const Session &session) : m_db(db), m_session(session) {}

    Result run(Command command, const Progress &progress = {});
    static QString message(Command command, Result result);

    // Which mark a batch writes, and the rows of the period it looks at.
    enum class Mark { Poster, Auditor };
    enum class Rows { Unposted, Unaudited, Audited, PostedUnaudited, All };

private:
    int count(Rows rows);
    // The vouchers of the period with such rows, as PostingChain keys them.
    QSet<qint64> vouchersWith(Rows rows);
    // Sets the mark to the operator's number, or clears it with a null value; stamp() counts
    // the rows first and reports the progress.
    int stamp(Mark mark, const QVariant &operatorNumber, Rows rows, const Progress &progress);
    void setMark(Mark mark, const QVariant &operatorNumber, Rows rows);
    // Marks the unposted rows posted and records their vouchers in the posting chain.
    int postUnposted(const Progress &progress);

    Database &m_db;
    const Session &m_session;
};
