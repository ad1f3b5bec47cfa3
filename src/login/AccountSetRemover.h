// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QString>

class Database;

// Deletes an account set: its row in the index and its database file. Only ever the
// account set's own file in the data directory, whatever the index says its name is.
class AccountSetRemover {
public:
    enum class Result { Removed, NotChosen, NotFound, WrongPassword, NotOwnFile };

    AccountSetRemover(const DataDirectory &directory, Database &index)
        : m_directory(directory), m_index(index) {}

    // Throws DatabaseError when the file or the index cannot be changed; then both stay.
    Result remove(const QString &accountSetName, const QString &deletionPassword);

    static QString message(Result result);

private:
    bool isOwnFile(const QString &databaseName) const;
    static void removeFile(const QString &path);

    const DataDirectory &m_directory;
    Database &m_index;
};
