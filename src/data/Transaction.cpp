#include "data/Transaction.h"

#include "data/Database.h"

namespace {
QString savepointName(int level) {
    return QStringLiteral("qorvan_sp%1").arg(level);
}
} // namespace

Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_savepointDepth + 1) {
    m_db.exec(QStringLiteral("savepoint ") + savepointName(m_level));
    m_db.m_savepointDepth = m_level;
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    try {
        m_db.exec(QStringLiteral("rollback to ") + savepointName(m_level));
        m_db.exec(QStringLiteral("release ") + savepointName(m_level));
    } catch (const DatabaseError &) {
        // Nothing more can be done in a destructor; SQLite drops the work on close.
    }
    m_db.m_savepointDepth = m_level - 1;
}

void Transaction::commit() {
    if (!m_open)
        return;
    m_db.exec(QStringLiteral("release ") + savepointName(m_level));
    m_open = false;
    m_db.m_savepointDepth = m_level - 1;
}
