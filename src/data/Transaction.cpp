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
Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_savepointDepth + 1) {
    m_db.exec(m_level == 1 ? QStringLiteral("begin immediate")
                           : QStringLiteral("savepoint ") + savepointName(m_level));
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
