// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/DeletionPassword.h"

#include "data/PasswordHash.h"
#include "login/AccountSetIndex.h"

// The checks run in order. An empty name gives NotChosen without a lookup. A set missing from the
// index gives NotFound. Otherwise the typed text is verified against the stored hash.
DeletionPassword::Result DeletionPassword::check(const QString &accountSetName,
                                                 const QString &password) {
    if (accountSetName.isEmpty())
        return Result::NotChosen;
    const auto stored = AccountSetIndex(m_index).deletionPassword(accountSetName);
    if (!stored)
        return Result::NotFound;
    return passwordHash::verify(password, *stored) ? Result::Done : Result::WrongPassword;
}

// The old password must pass check() first. Any other result is returned as is, and nothing is
// written.
DeletionPassword::Result DeletionPassword::change(const QString &accountSetName,
                                                  const QString &oldPassword,
                                                  const QString &newPassword) {
    const Result checked = check(accountSetName, oldPassword);
    if (checked != Result::Done)
        return checked;
    // Passwords are kept as typed, like the login's; the empty one is stored as nothing.
    AccountSetIndex(m_index).setDeletionPassword(
        accountSetName, newPassword.isEmpty() ? QString() : passwordHash::hash(newPassword));
    return Result::Done;
}

QString DeletionPassword::message(Result result) {
    switch (result) {
    case Result::Done:
        return QStringLiteral("密码修改成功");
    case Result::NotChosen:
        return QStringLiteral("请选择账套");
    case Result::NotFound:
        return QStringLiteral("该账套已不存在, 请重新选择账套");
    case Result::WrongPassword:
        return QStringLiteral("密码错误");
    }
    // Reached only for a value outside the enum.
    return {};
}
