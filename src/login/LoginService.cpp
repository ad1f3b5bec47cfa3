#include "login/LoginService.h"

#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "login/AccountSetIndex.h"

QStringList LoginService::accountSetNames() {
    QStringList names;
    for (const AccountSetInfo &info : AccountSetIndex(m_index).list())
        names << info.name;
    return names;
}

QStringList LoginService::userNames(const QString &accountSetName) {
    const auto info = AccountSetIndex(m_index).find(accountSetName);
    if (!info)
        return {};
    auto db = schema::openAccountSet(m_directory.accountSetPath(info->databaseName));
    QStringList names;
    QSqlQuery query = db->exec(QStringLiteral("select 用户 from 用户 order by rowid"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

LoginService::Result LoginService::login(const QString &accountSetName, const QString &userName,
                                         const QString &password, Session &session) {
    if (accountSetName.isEmpty())
        return Result::NoAccountSet;
    if (userName.isEmpty())
        return Result::NoUser;
    const auto info = AccountSetIndex(m_index).find(accountSetName);
    if (!info)
        return Result::NoAccountSet;

    const QString path = m_directory.accountSetPath(info->databaseName);
    auto db = schema::openAccountSet(path);
    QSqlQuery query = db->exec(
        QStringLiteral("select 编号, 权限, 密码 from 用户 where 用户=? order by rowid limit 1"),
        {userName});
    if (!query.next())
        return Result::UnknownUser;
    if (!passwordHash::verify(password, query.value(2).toString()))
        return Result::WrongPassword;

    session.accountSet = *info;
    session.databasePath = path;
    session.user.number = query.value(0).toString();
    session.user.name = userName;
    // An unknown permission text grants the least.
    session.user.permission =
        permissions::fromText(query.value(1).toString()).value_or(Permission::Preparer);
    return Result::LoggedIn;
}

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
