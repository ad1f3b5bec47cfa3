// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"

#include "app/Permission.h"

#include <QString>
#include <vector>

class Database;

struct UserRecord {
    qint64 rowId = 0;
    QString number;
    QString name;
    QString permission;
};

// The users of one account set (table 用户), in table order.
class UserStore {
public:
    enum class Result { Done, Incomplete, DuplicateNumber, NotPermitted, NothingSelected };

    explicit UserStore(Database &db) : m_db(db) {}

    std::vector<UserRecord> list();
    // The largest numeric number + 1, as wide as the largest is written ("002" after "001");
    // numbers that are not numeric are skipped.
    QString proposeNumber();
    // The operator may give a permission up to his own.
    Result add(const QString &number, const QString &name, const QString &password,
               const QString &permission, const Operator &by);
    // Only an auditor, as stored now (by number), may delete users.
    Result remove(qint64 rowId, const Operator &by);

    static QString message(Result result);

private:
    Database &m_db;
};
