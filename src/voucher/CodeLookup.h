// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

class Database;

// What a code box or the fuzzy search looks up.
enum class LookupTarget {
    Asset = 1,
    CashFlow = 2,
    MainProject = 3,
    SecondaryProject = 4,
    Account = 5
};

struct CodeAndName {
    QString code;
    QString name;
};

struct AccountFlags {
    QString name;
    QString category;
    bool cashFlow = false;
    bool asset = false;
    bool quantity = false;
    bool invoice = false;
    bool mainProject = false;
    bool secondaryProject = false;
    QString voucherDisplay;
};

// Finds codes and names of accounts, assets, cash-flow items and projects.
class CodeLookup {
public:
    explicit CodeLookup(Database &db) : m_db(db) {}

    // Every row whose code or name contains the fragment (all rows when it is empty),
    // ordered by code.
    std::vector<CodeAndName> search(LookupTarget target, const QString &fragment);
    // The name of an existing code, or empty.
    QString nameOf(LookupTarget target, const QString &code);
    // True when the books hold the code, compared as text: "1" is not "001".
    bool exists(LookupTarget target, const QString &code);
    std::optional<AccountFlags> account(const QString &code);

    // What F3 looks up for a condition on a voucher field; nothing for fields without codes.
    static std::optional<LookupTarget> targetForField(const QString &field);

private:
    Database &m_db;
};
