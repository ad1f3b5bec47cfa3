// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statements/StatementFormat.h"

class Database;
struct Operator;

// The stored layout of a statement: one row of texts per report line, in stored order.
class StatementLayoutStore {
public:
    explicit StatementLayoutStore(Database &db) : m_db(db) {}

    QList<QStringList> load(StatementKind kind);
    // Replaces all rows at once, logged as made by `by`: a failure leaves the old layout in
    // place.
    void save(StatementKind kind, const QList<QStringList> &rows, const Operator &by);

private:
    Database &m_db;
};
