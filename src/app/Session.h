// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Permission.h"

#include <QString>

// The logged-in account set and operator, and the current period. One object owned by
// the application and passed by reference; windows show it, nobody reads it back from labels.
struct AccountSetInfo {
    QString name;         // 账套名称
    QString databaseName; // 数据库名称
    QString companyName;  // 单位名称
    int startYear = 0;
    int startPeriod = 1;
    int level1CodeLength = 4;
};

struct Operator {
    QString number; // 用户.编号, stamped into vouchers
    QString name;
    Permission permission = Permission::Preparer;
};

class Session {
public:
    AccountSetInfo accountSet;
    QString databasePath; // the account set's file, when the books are local
    QString serverUri;    // the PostgreSQL server, when the books are there
    QString serverSchema; // and its schema of this account set
    Operator user;
    int maxClosedPeriod = 0;
    int currentPeriod = 1;

    bool onServer() const { return !serverUri.isEmpty(); }

    // The status-line text, e.g. "2012 年 3 月".
    QString periodCaption() const;
    bool isYearEnd() const { return currentPeriod == 12; }
};
