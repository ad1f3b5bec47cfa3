#pragma once

#include "app/DataDirectory.h"
#include "app/Session.h"

#include <QStringList>

class Database;

// Checks a login against the index and the chosen account set's users, and fills the session.
class LoginService {
public:
    enum class Result { LoggedIn, NoAccountSet, NoUser, WrongPassword, UnknownUser };

    LoginService(const DataDirectory &directory, Database &index)
        : m_directory(directory), m_index(index) {}

    QStringList accountSetNames();
    // The user names of an account set, in table order; throws DatabaseError when its
    // file is missing or is not an account-set database.
    QStringList userNames(const QString &accountSetName);
    // The first user of that name decides; on success the session holds the account set,
    // its file and the operator.
    Result login(const QString &accountSetName, const QString &userName, const QString &password,
                 Session &session);

    static QString message(Result result);

private:
    const DataDirectory &m_directory;
    Database &m_index;
};
