#pragma once

#include <QString>
#include <memory>

class Database;

// The tables of the two kinds of file: index.db (the account sets) and one database per
// account set. Each file records its schema version in PRAGMA user_version.
namespace schema {

constexpr int kIndexVersion = 1;
// 2: index for loading one voucher by number and month.
// 3: preset carry-forward template.
// 4: preset statement layouts and cash-flow items (new account sets only).
// 5: index of the voucher lines that carry an asset.
// 6: amounts as INTEGER cents (借方金额, 贷方金额, 借方合计, 贷方合计, 年初原值, 年初折旧, 月折旧).
constexpr int kAccountSetVersion = 6;

void createIndex(Database &db);
void createAccountSet(Database &db);

// Checks that an opened file is an index or account-set database of this program and
// brings one made by an earlier build up to date. Throws DatabaseError with a clear text.
void prepareIndex(Database &db);
void prepareAccountSet(Database &db);

// True when an opened file carries this program's mark and the account-set tables.
bool isOwnAccountSet(Database &db);

// Opens (creating when missing) the index of account sets, ready for use.
std::unique_ptr<Database> openIndex(const QString &path);
// Opens an existing account-set file, checked and brought up to date.
std::unique_ptr<Database> openAccountSet(const QString &path);

} // namespace schema
