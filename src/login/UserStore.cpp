// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/UserStore.h"

#include "app/Rights.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PasswordHash.h"
#include "data/Transaction.h"

#include <algorithm>

// Rows come back in rowid order, each with its rowid, so remove can target exactly the row the
// dialog shows.
std::vector<UserRecord> UserStore::list() {
    std::vector<UserRecord> users;
    QSqlQuery query =
        m_db.exec(QStringLiteral("select rowid, 编号, 用户, 权限 from 用户 order by rowid"));
    while (query.next()) {
        users.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString()});
    }
    return users;
}

// Worked through for "001", "002", "10": the largest becomes 1 (width 3), then 2 (width 3), then
// 10 (width 2), so "11" is proposed. An empty table gives "1".
QString UserStore::proposeNumber() {
    qint64 largest = 0;
    qsizetype width = 0; // of the largest as written: "001" is followed by "002"
    QSqlQuery query = m_db.exec(QStringLiteral("select 编号 from 用户"));
    while (query.next()) {
        bool numeric = false;
        const QString text = query.value(0).toString().trimmed();
        const qint64 value = text.toLongLong(&numeric);
        // A number equal to the largest only widens the width: "7" then "007" give width 3, so
        // "008". Negative numbers never reach this branch, since largest starts at 0; "000" counts
        // and proposes "001".
        if (numeric && value >= largest) {
            width = value > largest ? text.size() : std::max(width, text.size());
            largest = value;
        }
    }
    // rightJustified only pads and never cuts, so 999 at width 3 becomes "1000".
    return QString::number(largest + 1).rightJustified(width, QLatin1Char('0'));
}

namespace {
// This is the part of the books that every user change is logged against.
const ChangedParts kUsers{QStringLiteral("用户")};
}

UserStore::Result UserStore::add(const QString &number, const QString &name,
                                 const QString &password, const QString &permission,
                                 const Operator &by) {
    // Number, name and permission are stored trimmed, and whitespace alone counts as empty; the
    // password is not trimmed.
    const QString trimmedNumber = number.trimmed();
    const QString trimmedName = name.trimmed();
    const QString trimmedPermission = permission.trimmed();
    if (trimmedNumber.isEmpty() || trimmedName.isEmpty() || trimmedPermission.isEmpty())
        return Result::Incomplete;
    // Permission text that fromText cannot read is refused as NotPermitted, not Incomplete.
    const auto granted = permissions::fromText(trimmedPermission);
    if (!granted || !rights::decide(by, rights::Action::AddUser, *granted).allowed())
        return Result::NotPermitted;
    // The password is kept as typed: the login compares it as typed too. Hashed before the
    // lock is taken, as hashing is slow on purpose.
    const QString hash = passwordHash::hash(password);
    // The number is checked where it is written: another program may add the same meanwhile.
    Transaction transaction(m_db);
    // Returning here leaves the transaction uncommitted, so nothing is written.
    if (m_db.exists(QStringLiteral("select 1 from 用户 where 编号=?"), {trimmedNumber}))
        return Result::DuplicateNumber;
    m_db.exec(QStringLiteral("insert into 用户 (编号, 用户, 密码, 权限) values (?,?,?,?)"),
              {trimmedNumber, trimmedName, hash, trimmedPermission});
    // The log entry is written inside the same transaction as the insert, so both are committed
    // together at the next step.
    OperationLog::append(m_db, by, QStringLiteral("添加用户"), trimmedNumber,
                         trimmedName + QLatin1Char(' ') + trimmedPermission, kUsers);
    transaction.commit();
    return Result::Done;
}

UserStore::Result UserStore::remove(qint64 rowId, const Operator &by) {
    // The transaction starts before the permission is read, so the check and the delete run inside
    // one transaction.
    Transaction transaction(m_db);
    // The permission as stored now counts, not the one the operator logged in with.
    const auto stored = permissions::fromText(
        m_db.scalar(QStringLiteral("select 权限 from 用户 where 编号=? order by rowid limit 1"),
                    {by.number})
            .toString());
    // An operator whose stored permission cannot be read is refused outright.
    if (!stored)
        return Result::NotPermitted;
    Operator asStored = by;
    asStored.permission = *stored;
    if (!rights::decide(asStored, rights::Action::DeleteUser).allowed())
        return Result::NotPermitted;
    // rowId 0 is what the dialog sends when nothing is selected. It is checked after the
    // permission, so an operator without the right hears NotPermitted first.
    if (rowId <= 0)
        return Result::NothingSelected;
    QSqlQuery removed =
        m_db.exec(QStringLiteral("select 编号, 用户, 权限 from 用户 where rowid=?"), {rowId});
    // A row that is already gone counts as Done, with nothing deleted or logged.
    if (!removed.next())
        return Result::Done;
    // The row is read before the delete so the log entry can still describe it.
    const QString number = removed.value(0).toString();
    const QString described =
        removed.value(1).toString() + QLatin1Char(' ') + removed.value(2).toString();
    m_db.exec(QStringLiteral("delete from 用户 where rowid=?"), {rowId});
    OperationLog::append(m_db, by, QStringLiteral("删除用户"), number, described, kUsers);
    transaction.commit();
    return Result::Done;
}

// Done maps to an empty text; callers only show the text for the other results.
QString UserStore::message(Result result) {
    switch (result) {
    case Result::Done:
        return {};
    case Result::Incomplete:
        return QStringLiteral("未添全，保存失败");
    case Result::DuplicateNumber:
        return QStringLiteral("编号重复,保存失败");
    case Result::NotPermitted:
        return QStringLiteral("权限不够");
    case Result::NothingSelected:
        return QStringLiteral("请先在列表中选择要删除的用户");
    }
    return {};
}
