// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/ServerBooks.h"

#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OnlineBackup.h"
#include "data/OperationLog.h"
#include "data/PrivateFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "login/AccountSetIndex.h"

#include <QFile>
#include <QRegularExpression>

ServerBooks::ServerBooks(const QString &uri) : m_uri(uri), m_index(schema::openServerIndex(uri)) {}

ServerBooks::~ServerBooks() = default;

std::unique_ptr<Database> ServerBooks::open(const AccountSetInfo &info) {
    return schema::openServerAccountSet(m_uri, schema::serverSchemaOf(info.databaseName));
}

void ServerBooks::locate(const AccountSetInfo &info, Session &session) const {
    session.databasePath.clear();
    session.serverUri = m_uri;
    session.serverSchema = schema::serverSchemaOf(info.databaseName);
}

ServerBooks::UploadResult ServerBooks::upload(const AccountSetInfo &info,
                                              const QString &deletionPasswordHash, Database &local,
                                              const booksCopy::Progress &progress) {
    const QString target = schema::serverSchemaOf(info.databaseName);
    auto books = Database::connectServer(m_uri, target);
    // The list lives beside the new schema; one connection writes both in one transaction.
    books->exec(
        QStringLiteral("set search_path to %1, qorvan").arg(Database::quotedIdentifier(target)));
    Transaction transaction(*books);
    // The list's own lock, as every change of the list takes it: names are checked and
    // added without another program listing the same name in between.
    books->exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"),
                {QStringLiteral("qorvan")});
    AccountSetIndex list(*books);
    if (list.nameTaken(info.name) || list.databaseNameTaken(info.databaseName) ||
        schema::serverSchemaExists(*books, target))
        return UploadResult::Duplicate;
    copyIntoNewSchema(local, *books, progress);
    // The search path puts the new schema first: the entry continues the books' own log.
    // The server reads the books through another engine: its digests start here.
    OperationLog::append(*books, OperationLog::programOperator(), QStringLiteral("上传到服务器"),
                         info.name, AccountSetIndex::describe(info),
                         ChangedParts::everything(*books));
    list.add(info);
    list.setDeletionPassword(info.name, deletionPasswordHash);
    transaction.commit();
    // The planner's figures for the new tables; without them the first reports scan.
    // Only this set's own tables: a database-wide analyze would go through every other
    // company's schema and warn of each table this role does not own.
    for (const QString &table : schema::accountSetTables())
        books->exec(QStringLiteral("analyze ") + table);
    return UploadResult::Uploaded;
}

void ServerBooks::copyIntoNewSchema(Database &local, Database &books,
                                    const booksCopy::Progress &progress) {
    schema::createServerSchema(books, books.schemaName());
    schema::createAccountSet(books);
    {
        booksCopy::Snapshot moment(local);
        booksCopy::copyTables(local, books, progress);
    }
    booksCopy::advanceServerRowids(books);
}

namespace {

// Role names are identifiers, not values: only plain lower-case names are taken, then quoted.
bool isPlainRoleName(const QString &role) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(role).hasMatch();
}

} // namespace

ServerBooks::RoleResult ServerBooks::grant(const QString &setName, const QString &role) {
    return changeRights(setName, role, true);
}

ServerBooks::RoleResult ServerBooks::revoke(const QString &setName, const QString &role) {
    return changeRights(setName, role, false);
}

ServerBooks::RoleResult ServerBooks::changeRights(const QString &setName, const QString &role,
                                                  bool granted) {
    if (!isPlainRoleName(role))
        return RoleResult::BadRoleName;
    const auto info = AccountSetIndex(*m_index).find(setName);
    if (!info)
        return RoleResult::NoSuchSet;
    if (!m_index->exists(QStringLiteral("select 1 from pg_roles where rolname=?"), {role}))
        return RoleResult::NoSuchRole;
    const QString schema = Database::quotedIdentifier(schema::serverSchemaOf(info->databaseName));
    const QString list = Database::quotedIdentifier(QStringLiteral("qorvan"));
    const QString who = Database::quotedIdentifier(role);
    const QStringList statements =
        granted ? QStringList{QStringLiteral("grant usage on schema %1 to %3"),
                              QStringLiteral("grant select, insert, update, delete on all tables "
                                             "in schema %1 to %3"),
                              QStringLiteral("grant usage, select on all sequences in schema %1 "
                                             "to %3"),
                              QStringLiteral("grant usage on schema %2 to %3"),
                              QStringLiteral("grant select on all tables in schema %2 to %3")}
                : QStringList{QStringLiteral("revoke all on all tables in schema %1 from %3"),
                              QStringLiteral("revoke all on all sequences in schema %1 from %3"),
                              QStringLiteral("revoke all on schema %1 from %3")};
    Transaction transaction(*m_index);
    for (const QString &statement : statements)
        // Not arg(a, b, c): a statement without %2 would take the list's name for %3.
        m_index->exec(QString(statement)
                          .replace(QStringLiteral("%1"), schema)
                          .replace(QStringLiteral("%2"), list)
                          .replace(QStringLiteral("%3"), who));
    transaction.commit();
    return RoleResult::Done;
}

QString ServerBooks::message(RoleResult result, const QString &setName, const QString &role) {
    switch (result) {
    case RoleResult::Done:
        return QStringLiteral("已改变角色“%1”对账套“%2”的权限").arg(role, setName);
    case RoleResult::NoSuchSet:
        return QStringLiteral("服务器上没有账套“%1”").arg(setName);
    case RoleResult::NoSuchRole:
        return QStringLiteral("服务器上没有角色“%1”, 请先用 createuser 建立").arg(role);
    case RoleResult::BadRoleName:
        return QStringLiteral("角色名“%1”只能由小写字母、数字和下划线组成").arg(role);
    }
    return {};
}

QString ServerBooks::message(UploadResult result) {
    switch (result) {
    case UploadResult::Uploaded:
        return QStringLiteral("账套已上传到数据库服务器");
    case UploadResult::Duplicate:
        return QStringLiteral(
            "数据库服务器上已有同名的账套或数据库名称, 未上传 (不会覆盖服务器上的账套)");
    }
    return {};
}

QString ServerBooks::copyToFile(Database &books, const QString &targetPath) {
    const QString partial = targetPath + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        privateFile::create(partial);
        Database file(partial, Database::OpenMode::CreateIfMissing);
        schema::createAccountSet(file);
        Transaction transaction(file);
        booksCopy::Snapshot moment(books);
        booksCopy::copyTables(books, file);
        transaction.commit();
    } catch (const DatabaseError &error) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return error.message();
    }
    return replaceWithPartial(partial, targetPath);
}
