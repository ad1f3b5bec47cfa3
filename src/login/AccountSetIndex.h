// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"

#include <optional>
#include <vector>

class Database;

// The table 账套 of index.db: the account sets of this installation.
class AccountSetIndex {
public:
    explicit AccountSetIndex(Database &db) : m_db(db) {}

    // The index file, for a transaction around reads and writes that belong together.
    Database &database() { return m_db; }

    // In the order they were created.
    std::vector<AccountSetInfo> list();
    std::optional<AccountSetInfo> find(const QString &name);
    bool nameTaken(const QString &name);
    bool databaseNameTaken(const QString &databaseName);
    void add(const AccountSetInfo &info);

    // Removes the first row of that name, the one find() returns.
    void remove(const QString &name);
    // False when no account set has that name.
    bool setCompanyName(const QString &name, const QString &companyName);
    // The stored hash of the deletion password; empty when never set, nullopt when the
    // account set does not exist.
    std::optional<QString> deletionPassword(const QString &name);
    void setDeletionPassword(const QString &name, const QString &hash);

    // The list's own operation log (creations and deletions), written in the caller's
    // transaction.
    void log(const QString &action, const AccountSetInfo &info);
    // "数据库名称 demo, 单位名称 某公司, 启用 2012 年 1 期, 科目长度 4"
    static QString describe(const AccountSetInfo &info);

private:
    Database &m_db;
};
