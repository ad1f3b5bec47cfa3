// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/CodeNames.h"

#include "data/Database.h"

namespace {

// Column 0 of the query is taken as the code and column 1 as the name.
QHash<QString, QString> namesOf(Database &db, const QString &sql) {
    QHash<QString, QString> names;
    QSqlQuery query = db.exec(sql);
    // The first row of a duplicated code wins, as a lookup by code would find it.
    while (query.next()) {
        const QString code = query.value(0).toString();
        if (!names.contains(code))
            names.insert(code, query.value(1).toString());
    }
    return names;
}

} // namespace

CodeNames::CodeNames(Database &db) {
    // Accounts keep name and category together, with the same first-row-wins rule as namesOf. All
    // four tables are read once here; the lookups afterwards touch no database.
    QSqlQuery accounts =
        db.exec(QStringLiteral("select 科目编码, 科目名称, 科目类别 from 科目 order by rowid"));
    while (accounts.next()) {
        const QString code = accounts.value(0).toString();
        if (!m_accounts.contains(code))
            m_accounts.insert(code, {accounts.value(1).toString(), accounts.value(2).toString()});
    }
    m_assets = namesOf(db, QStringLiteral("select 资产编码, 资产名称 from 资产 order by rowid"));
    m_projects = namesOf(db, QStringLiteral("select 项目编码, 项目名称 from 项目 order by rowid"));
    m_cashFlows = namesOf(db, QStringLiteral("select 流量编码, 流量名称 from 流量 order by rowid"));
}
