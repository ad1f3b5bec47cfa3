// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Database;
class Session;

// The tables of the two kinds of file: index.db (the account sets) and one database per
// account set. Each file records its schema version in PRAGMA user_version.
namespace schema {

// Index versions: 2 adds 操作日志, the log of account sets created, uploaded and deleted.
constexpr int kIndexVersion = 2;
// 2: index for loading one voucher by number and month.
// 3: preset carry-forward template.
// 4: preset statement layouts and cash-flow items (new account sets only).
// 5: index of the voucher lines that carry an asset.
// 6: amounts as INTEGER cents (借方金额, 贷方金额, 借方合计, 贷方合计, 年初原值, 年初折旧, 月折旧).
// 7: 操作日志, the chained log of changes, and 记账哈希, the chained hashes of posted vouchers.
// 8: cancellations are rows of the posting chain; earlier posted vouchers join it.
// 9: 操作日志.摘要, the digests of the parts of the books each change left; upgrades are logged.
// 10: 往来核销, the operator's settlements of partners' open items, and 往来期初, dated opening
//    items.
// 11: bank reconciliation (银行账户, 银行流水, 银行未达期初, 银行对账).
constexpr int kAccountSetVersion = 11;

void createIndex(Database &db);
void createAccountSet(Database &db);

// Checks that an opened file is an index or account-set database of this program and
// brings one made by an earlier build up to date. Throws DatabaseError with a clear text.
void prepareIndex(Database &db);
void prepareAccountSet(Database &db);

// True when an opened file carries this program's mark and the account-set tables.
bool isOwnAccountSet(Database &db);
// What an account set's own tables say against its version: the operation log or the posting
// chain missing where the version has them, or there where the version is older than they are
// (the version was set lower by hand). Empty when they agree.
QStringList versionProblems(Database &db);

// Opens (creating when missing) the index of account sets, ready for use.
std::unique_ptr<Database> openIndex(const QString &path);
// Opens an existing account-set file, checked and brought up to date.
std::unique_ptr<Database> openAccountSet(const QString &path);

// The tables of an account set and their columns (without rowid), in creation order.
QStringList accountSetTables();
QStringList columnsOf(const QString &table);
// The columns of a table kept as floating point (quantities, rates, print measures).
QStringList realColumnsOf(const QString &table);

// Account sets on a PostgreSQL server: the list in the schema "qorvan", each set in a schema of
// its own whose name is derived from the set's 数据库名称 (so no typed text becomes a name).
QString serverSchemaOf(const QString &databaseName);
bool serverSchemaExists(Database &db, const QString &schemaName);
void createServerSchema(Database &db, const QString &schemaName);
// The logged-in books, wherever they are: another connection to them each call.
std::unique_ptr<Database> openSessionBooks(const Session &session);

// Connects to the server's list of account sets, creating it on first use.
std::unique_ptr<Database> openServerIndex(const QString &uri);
// Connects to an account set on the server, checked and brought up to date.
std::unique_ptr<Database> openServerAccountSet(const QString &uri, const QString &schemaName);

} // namespace schema
