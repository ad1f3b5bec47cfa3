// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;

// The password that guards deleting an account set. It belongs to the account set, is kept
// hashed in the index and is empty until someone changes it.
class DeletionPassword {
public:
    enum class Result { Done, NotChosen, NotFound, WrongPassword };

    explicit DeletionPassword(Database &index) : m_index(index) {}

    // Done when the typed password is the account set's deletion password.
    Result check(const QString &accountSetName, const QString &password);
    // An empty new password brings back the state of a new account set.
    Result change(const QString &accountSetName, const QString &oldPassword,
                  const QString &newPassword);

    static QString message(Result result);

private:
    Database &m_index;
};
