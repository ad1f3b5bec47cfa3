#pragma once

#include "app/Session.h"

#include <optional>
#include <vector>

class Database;

// The table 账套 of index.db: the account sets of this installation.
class AccountSetIndex {
public:
    explicit AccountSetIndex(Database &db) : m_db(db) {}

    // In the order they were created.
    std::vector<AccountSetInfo> list();
    std::optional<AccountSetInfo> find(const QString &name);
    bool nameTaken(const QString &name);
    bool databaseNameTaken(const QString &databaseName);
    void add(const AccountSetInfo &info);

private:
    Database &m_db;
};
