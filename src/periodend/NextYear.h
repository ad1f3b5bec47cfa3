// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "login/AccountSetCreator.h"

#include <QStringList>

class AccountSetIndex;
class Database;
class DataDirectory;
class Session;

// Makes the next year's account set from this one: the same chart of accounts, projects,
// cash-flow items, users (with their password hashes and permissions), carry-forward template,
// statement layouts, print settings and fixed-asset cards, starting in January of the next
// year. Its opening balances are this year's closing figures per account, project and asset,
// as the year-end export shows them; the cards start from the cost, depreciation and used
// life after December; the income statement's 上年累计数 and the cash-flow statement's 上年金额
// hold this year's figures. Its log begins with the set it came from.
class NextYear {
public:
    struct Request {
        QString name;         // the new set's 账套名称
        QString databaseName; // and its 数据库名称
    };

    enum class Result {
        Created,
        NotAllowed, // only an auditor closes a year
        OnServer,   // sets are created locally only
        NotReady,   // see problems
        NotCreated, // the creation refused the name: see creation
    };

    struct Outcome {
        Result result = Result::Created;
        QStringList problems;
        AccountSetCreator::Result creation = AccountSetCreator::Result::Created;
        int openingRows = 0;
        int assets = 0;

        // What the operator is told, every problem on a line of its own.
        QString message() const;
    };

    NextYear(Database &books, const Session &session, const DataDirectory &directory,
             AccountSetIndex &index)
        : m_books(books), m_session(session), m_directory(directory), m_index(index) {}

    Outcome create(const Request &request);

    // The names proposed for the next year: "公司 2027" and "company2027" from a set of 2026
    // whose names carry its year, else the names with the year added.
    static Request proposal(const AccountSetInfo &info);

private:
    Database &m_books;
    const Session &m_session;
    const DataDirectory &m_directory;
    AccountSetIndex &m_index;
};
