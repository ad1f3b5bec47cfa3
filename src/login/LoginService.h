// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"
#include "app/Session.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Database;
class ServerBooks;

// Checks a login against the index and the chosen account set's users, and fills the session.
class LoginService {
public:
    enum class Result { LoggedIn, NoAccountSet, NoUser, WrongPassword, UnknownUser };

    // An account set as the login offers it: local, or on the server.
    struct Entry {
        QString name;
        bool onServer = false;
        // The text of the choice: the server's sets are marked.
        QString label() const;
    };

    // `server` lists the sets of a PostgreSQL server beside the local ones.
    LoginService(const DataDirectory &directory, Database &index, ServerBooks *server = nullptr)
        : m_directory(directory), m_index(index), m_server(server) {}

    // The local account sets' names.
    QStringList accountSetNames();
    // The local ones first, then the server's.
    std::vector<Entry> accountSets();
    // The user names of an account set, in table order; throws DatabaseError when its
    // books are missing or are not an account-set database.
    QStringList userNames(const QString &accountSetName, bool onServer = false);
    // The first user of that name decides; on success the session holds the account set,
    // where its books are and the operator.
    Result login(const QString &accountSetName, const QString &userName, const QString &password,
                 Session &session, bool onServer = false);

    static QString message(Result result);

    // What this desk's witness found against the books' log at the last login; empty when
    // the log still holds the head seen before.
    const QStringList &witnessProblems() const { return m_witnessProblems; }

private:
    std::optional<AccountSetInfo> find(const QString &name, bool onServer);
    std::unique_ptr<Database> openBooks(const AccountSetInfo &info, bool onServer);

    const DataDirectory &m_directory;
    Database &m_index;
    ServerBooks *m_server;
    QStringList m_witnessProblems;
};
