// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class Database;

// Copies the rows of every account-set table, rowids kept (they order a voucher's lines),
// between two engines: a file to a server schema, or a server schema to a file. The target's
// tables exist and are empty; the caller holds the target's transaction, and for a copy of
// one moment the source's snapshot.
namespace booksCopy {

// Called after each batch with the rows copied so far and the rows in all.
using Progress = std::function<void(qint64 done, qint64 total)>;

void copyTables(Database &from, Database &to, const Progress &progress = {});

// On a server, rowids given explicitly leave the sequences behind: the next row continues
// after the largest.
void advanceServerRowids(Database &db);

// Reads the books as of one moment while it lives (on a server: repeatable read, read only).
class Snapshot {
public:
    explicit Snapshot(Database &db);
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

private:
    Database &m_db;
};

} // namespace booksCopy
