// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Transaction.h"

#include "data/Database.h"

namespace {
QString savepointName(int level) {
    return QStringLiteral("qorvan_sp%1").arg(level);
}
} // namespace

// The outermost transaction takes the write lock at once (BEGIN IMMEDIATE): what it reads
// before writing (the current period, the next number, "all audited") cannot change under it,
// and a second program waits for it, briefly, instead of writing on stale reads.
// On a server the same holds through a lock of the account set's own (its schema), taken by
// every writing transaction: writers of one account set follow one another as on a file, and
// each statement after the lock sees what the one before committed.
Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_savepointDepth + 1) {
    if (m_level > 1) {
        m_db.exec(QStringLiteral("savepoint ") + savepointName(m_level));
    } else if (m_db.onServer()) {
        m_db.exec(QStringLiteral("begin"));
        try {
            m_db.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"),
                      {m_db.schemaName()});
        } catch (const DatabaseError &) {
            m_db.exec(QStringLiteral("rollback"));
            throw;
        }
    } else {
        m_db.exec(QStringLiteral("begin immediate"));
    }
    m_db.m_savepointDepth = m_level;
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    try {
        if (m_level == 1) {
            m_db.exec(QStringLiteral("rollback"));
        } else {
            m_db.exec(QStringLiteral("rollback to ") + savepointName(m_level));
            m_db.exec(QStringLiteral("release ") + savepointName(m_level));
        }
    } catch (const DatabaseError &) {
        // Nothing more can be done in a destructor; SQLite drops the work on close.
    }
    m_db.m_savepointDepth = m_level - 1;
}

void Transaction::commit() {
    if (!m_open)
        return;
    m_db.exec(m_level == 1 ? QStringLiteral("commit")
                           : QStringLiteral("release ") + savepointName(m_level));
    m_open = false;
    m_db.m_savepointDepth = m_level - 1;
}
