// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/AccountSetIndex.h"

#include "data/Database.h"
#include "data/OperationLog.h"

namespace {

// Shared by the selects and the insert, so readInfo's positions 0 to 5 follow this order.
const QString kColumns =
    QStringLiteral("账套名称, 数据库名称, 单位名称, 启用年份, 启用期间, 科目长度");

// Reads by position in kColumns; a numeric column that cannot convert reads as 0.
AccountSetInfo readInfo(const QSqlQuery &query) {
    AccountSetInfo info;
    info.name = query.value(0).toString();
    info.databaseName = query.value(1).toString();
    info.companyName = query.value(2).toString();
    info.startYear = query.value(3).toInt();
    info.startPeriod = query.value(4).toInt();
    info.level1CodeLength = query.value(5).toInt();
    return info;
}

} // namespace

std::vector<AccountSetInfo> AccountSetIndex::list() {
    std::vector<AccountSetInfo> result;
    QSqlQuery query = m_db.exec(QStringLiteral("select %1 from 账套 order by rowid").arg(kColumns));
    while (query.next())
        result.push_back(readInfo(query));
    return result;
}

// With duplicate names, the row of lowest rowid is the one returned.
std::optional<AccountSetInfo> AccountSetIndex::find(const QString &name) {
    QSqlQuery query = m_db.exec(
        QStringLiteral("select %1 from 账套 where 账套名称=? order by rowid limit 1").arg(kColumns),
        {name});
    if (!query.next())
        return std::nullopt;
    return readInfo(query);
}

bool AccountSetIndex::nameTaken(const QString &name) {
    return m_db.exists(QStringLiteral("select 1 from 账套 where 账套名称=?"), {name});
}

bool AccountSetIndex::databaseNameTaken(const QString &databaseName) {
    return m_db.exists(QStringLiteral("select 1 from 账套 where 数据库名称=?"), {databaseName});
}

void AccountSetIndex::add(const AccountSetInfo &info) {
    // A new row gets an empty 删除密码, which deletionPassword reports as a password never set.
    m_db.exec(
        QStringLiteral("insert into 账套 (%1, 删除密码) values (?,?,?,?,?,?,'')").arg(kColumns),
        {info.name, info.databaseName, info.companyName, info.startYear, info.startPeriod,
         info.level1CodeLength});
}

void AccountSetIndex::remove(const QString &name) {
    // The subselect limits the delete to the single row find returns; a plain "where 账套名称=?" would
    // delete every row of that name.
    m_db.exec(QStringLiteral("delete from 账套 where rowid = (select rowid from 账套 where "
                             "账套名称=? order by rowid limit 1)"),
              {name});
}

bool AccountSetIndex::setCompanyName(const QString &name, const QString &companyName) {
    // Updates every row of that name, unlike remove; numRowsAffected is 0 when none matched.
    return m_db.exec(QStringLiteral("update 账套 set 单位名称=? where 账套名称=?"),
                     {companyName, name})
               .numRowsAffected() > 0;
}

std::optional<QString> AccountSetIndex::deletionPassword(const QString &name) {
    QSqlQuery query = m_db.exec(
        QStringLiteral("select 删除密码 from 账套 where 账套名称=? order by rowid limit 1"),
        {name});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void AccountSetIndex::setDeletionPassword(const QString &name, const QString &hash) {
    // Like setCompanyName, this touches every row of that name, and it reports nothing when none
    // matched.
    m_db.exec(QStringLiteral("update 账套 set 删除密码=? where 账套名称=?"), {hash, name});
}

void AccountSetIndex::log(const QString &action, const AccountSetInfo &info) {
    // The entry goes into the index database itself, not into any account set's books.
    OperationLog::append(m_db, OperationLog::programOperator(), action, info.name, describe(info));
}

QString AccountSetIndex::describe(const AccountSetInfo &info) {
    return QStringLiteral("数据库名称 %1, 单位名称 %2, 启用 %3 年 %4 期, 科目长度 %5")
        .arg(info.databaseName, info.companyName)
        .arg(info.startYear)
        .arg(info.startPeriod)
        .arg(info.level1CodeLength);
}
