// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "partners/OpenItems.h"

#include <QStringList>
#include <optional>
#include <vector>

class Database;
class Session;

// 核销: the operator sets a settling line (a payment, a red-ink invoice) against chosen open
// items of the same partner and account, instead of the oldest ones. Kept in 往来核销, one row
// per item, under one number; written and undone in one transaction with its log entry.
class Settlements {
public:
    struct Allocation {
        LineRef item;
        std::optional<Money> amount; // none: as much as is left of both
    };
    struct Request {
        QString account; // the exact code the lines are on
        QString partner;
        LineRef settling;
        std::vector<Allocation> allocations;
    };
    enum class Result {
        Saved,
        Undone,
        NotPermitted,
        NoAllocations,
        NoSettlingLine, // no line of the partner there
        NotSettling,    // the line raises the balance
        NoItem,
        NotAnItem,
        BadAmount,
        TooMuch, // more than is left of the line or the item after earlier settlements
        NotFound,
    };
    struct Outcome {
        Result result = Result::Saved;
        int number = 0; // the settlement's number when saved
        QString line;   // the line or item refused, for the message
        QString message() const;
    };
    struct Record {
        int number = 0;
        QString account;
        QString partner;
        LineRef settling;
        LineRef item;
        Money amount;
        QString operatorName;
        QString time;
    };

    Settlements(Database &db, const Session &session) : m_db(db), m_session(session) {}

    Outcome settle(const Request &request);
    Result undo(int number);
    std::vector<Record> records(const PartnerScope &scope, const QString &partner = {});

    static QString message(Result result);
    static QStringList titles();
    static QStringList cells(const Record &record);

private:
    Database &m_db;
    const Session &m_session;
};
