// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/LoginService.h"

#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "login/AccountSetIndex.h"
#include "login/ServerBooks.h"

// Reads the local index only, even when a server is given.
QStringList LoginService::accountSetNames() {
    QStringList names;
    for (const AccountSetInfo &info : AccountSetIndex(m_index).list())
        names << info.name;
    return names;
}

// A server set "A" is labelled "A [服务器]". A local one keeps its bare name.
QString LoginService::Entry::label() const {
    return onServer ? name + QStringLiteral(" [服务器]") : name;
}

// Server sets follow the local ones. A name can appear twice, once local and once on the server,
// and onServer tells the two apart.
std::vector<LoginService::Entry> LoginService::accountSets() {
    std::vector<Entry> entries;
    for (const AccountSetInfo &info : AccountSetIndex(m_index).list())
        entries.push_back({info.name, false});
    if (m_server) {
        for (const AccountSetInfo &info : AccountSetIndex(m_server->index()).list())
            entries.push_back({info.name, true});
    }
    return entries;
}

// Asking for the server without one gives nullopt, which login reports as NoAccountSet.
std::optional<AccountSetInfo> LoginService::find(const QString &name, bool onServer) {
    if (onServer && !m_server)
        return std::nullopt;
    return AccountSetIndex(onServer ? m_server->index() : m_index).find(name);
}

// This relies on find() having succeeded for onServer, which requires m_server to be set.
std::unique_ptr<Database> LoginService::openBooks(const AccountSetInfo &info, bool onServer) {
    return onServer ? m_server->open(info)
                    : schema::openAccountSet(m_directory.accountSetPath(info.databaseName));
}

// An unknown set gives an empty list rather than an error.
QStringList LoginService::userNames(const QString &accountSetName, bool onServer) {
    const auto info = find(accountSetName, onServer);
    if (!info)
        return {};
    auto db = openBooks(*info, onServer);
    QStringList names;
    QSqlQuery query = db->exec(QStringLiteral("select 用户 from 用户 order by rowid"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// The checks run in order: empty set, empty user, set lookup, user row, password. The session is
// changed only after all of them pass.
LoginService::Result LoginService::login(const QString &accountSetName, const QString &userName,
                                         const QString &password, Session &session, bool onServer) {
    if (accountSetName.isEmpty())
        return Result::NoAccountSet;
    if (userName.isEmpty())
        return Result::NoUser;
    const auto info = find(accountSetName, onServer);
    if (!info)
        return Result::NoAccountSet;

    auto db = openBooks(*info, onServer);
    // With duplicate user names, the row with the lowest rowid decides.
    QSqlQuery query = db->exec(
        QStringLiteral("select 编号, 权限, 密码 from 用户 where 用户=? order by rowid limit 1"),
        {userName});
    if (!query.next())
        return Result::UnknownUser;
    if (!passwordHash::verify(password, query.value(2).toString()))
        return Result::WrongPassword;

    session.accountSet = *info;
    // A local login clears the server fields, so nothing from an earlier server login stays in the
    // session.
    if (onServer) {
        m_server->locate(*info, session);
    } else {
        session.databasePath = m_directory.accountSetPath(info->databaseName);
        session.serverUri.clear();
        session.serverSchema.clear();
    }
    session.user.number = query.value(0).toString();
    session.user.name = userName;
    // An unknown permission text grants the least.
    session.user.permission =
        permissions::fromText(query.value(1).toString()).value_or(Permission::Preparer);
    // Each opening moves this desk's witness on, unless the log no longer holds what it saw:
    // then the witness stays and the opening check names the difference. A break in between
    // stays in the file for that check to find.
    try {
        // The witness file lives in the data root, keyed by this session. Each login replaces the
        // previous login's problems.
        m_witnessProblems = ChainWitness(ChainWitness::pathIn(m_directory.root()))
                                .checkAndRecord(*db, ChainWitness::keyOf(session));
    } catch (const DatabaseError &error) {
        // Only a DatabaseError is caught. It becomes the one problem listed, and the login still
        // succeeds.
        m_witnessProblems = {QStringLiteral("无法读取操作日志的链头: %1").arg(error.message())};
    }
    return Result::LoggedIn;
}

// UnknownUser has no text, so the window shows nothing for it.
QString LoginService::message(Result result) {
    switch (result) {
    case Result::LoggedIn:
    case Result::UnknownUser:
        return {};
    case Result::NoAccountSet:
        return QStringLiteral("请选择账套");
    case Result::NoUser:
        return QStringLiteral("请选择用户");
    case Result::WrongPassword:
        return QStringLiteral("密码错误");
    }
    return {};
}
