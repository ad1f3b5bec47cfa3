// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"
#include "data/BooksCopy.h"

#include <QString>
#include <memory>

class Database;

// The account sets kept on a PostgreSQL server: their list, moving a local set there, and a
// local copy of one for the backup folders.
class ServerBooks {
public:
    enum class UploadResult { Uploaded, Duplicate };

    // Connects to the server's list of account sets (created on first use).
    explicit ServerBooks(const QString &uri);
    ~ServerBooks();

    const QString &uri() const { return m_uri; }
    Database &index() { return *m_index; }

    // A connection to one of the server's account sets, checked and up to date.
    std::unique_ptr<Database> open(const AccountSetInfo &info);
    // Fills a session's place of the books for that set.
    void locate(const AccountSetInfo &info, Session &session) const;

    // Copies a local account set to the server and lists it there, all in one transaction,
    // as of one moment of the file. A name or database name already on the server is refused;
    // nothing there is ever overwritten.
    UploadResult upload(const AccountSetInfo &info, const QString &deletionPasswordHash,
                        Database &local, const booksCopy::Progress &progress = {});

    static QString message(UploadResult result);

    // A desk's role (an existing server login) given, or denied again, the reading and writing
    // of one account set's rows, and the reading of the list of sets; nothing else (it owns
    // nothing, so the server's own guards stay). Run by the schemas' owner.
    enum class RoleResult { Done, NoSuchSet, NoSuchRole, BadRoleName };
    RoleResult grant(const QString &setName, const QString &role);
    RoleResult revoke(const QString &setName, const QString &role);
    static QString message(RoleResult result, const QString &setName, const QString &role);

    // Creates the schema on the server and copies a local set's books into it; `books` is
    // connected to that schema and holds the transaction.
    static void copyIntoNewSchema(Database &local, Database &books,
                                  const booksCopy::Progress &progress = {});

    // Writes a file the program can open with the server set's books as of one moment; the
    // file appears whole or not at all. Returns an error text, empty on success.
    static QString copyToFile(Database &books, const QString &targetPath);

private:
    RoleResult changeRights(const QString &setName, const QString &role, bool granted);
    QString m_uri;
    std::unique_ptr<Database> m_index;
};
