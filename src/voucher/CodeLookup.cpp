// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/CodeLookup.h"

#include "data/Database.h"
#include "data/SqlText.h"

namespace {

// The table and column names of one lookup target. They go into the SQL text itself, not as bound
// values.
struct TableOf {
    const char *table;
    const char *code;
    const char *name;
};

// Main and secondary projects share one table. Account, and any value the switch does not return
// for, falls through to the account table.
TableOf tableOf(LookupTarget target) {
    switch (target) {
    case LookupTarget::Asset:
        return {"资产", "资产编码", "资产名称"};
    case LookupTarget::CashFlow:
        return {"流量", "流量编码", "流量名称"};
    case LookupTarget::MainProject:
    case LookupTarget::SecondaryProject:
        return {"项目", "项目编码", "项目名称"};
    case LookupTarget::Account:
        break;
    }
    return {"科目", "科目编码", "科目名称"};
}

} // namespace

// Returns code and name pairs ordered by code. An empty fragment lists the whole table; otherwise
// only rows whose code or name matches the condition sqlText::eitherContains builds, its values
// collected in `values`.
std::vector<CodeAndName> CodeLookup::search(LookupTarget target, const QString &fragment) {
    const TableOf t = tableOf(target);
    const QString columns =
        QStringLiteral("select %1, %2 from %3")
            .arg(QString::fromUtf8(t.code), QString::fromUtf8(t.name), QString::fromUtf8(t.table));
    const QString code = QString::fromUtf8(t.code);
    QVariantList values;
    // The fragment takes no part in the SQL text; it reaches the query only through the bound
    // `values`.
    QSqlQuery query = fragment.isEmpty()
                          ? m_db.exec(columns + QStringLiteral(" order by ") + code)
                          : m_db.exec(columns + QStringLiteral(" where ") +
                                          sqlText::eitherContains(code, QString::fromUtf8(t.name),
                                                                  fragment, values) +
                                          QStringLiteral(" order by ") + code,
                                      values);
    std::vector<CodeAndName> rows;
    while (query.next())
        rows.push_back({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

// An empty code gives an empty name without a query. Otherwise it returns the name of the first
// row with that code, the code bound as a parameter.
QString CodeLookup::nameOf(LookupTarget target, const QString &code) {
    if (code.isEmpty())
        return {};
    const TableOf t = tableOf(target);
    return m_db
        .scalar(QStringLiteral("select %1 from %2 where %3=? limit 1")
                    .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.table),
                         QString::fromUtf8(t.code)),
                {code})
        .toString();
}

// An empty code answers false without a query.
bool CodeLookup::exists(LookupTarget target, const QString &code) {
    if (code.isEmpty())
        return false;
    const TableOf t = tableOf(target);
    return m_db.exists(QStringLiteral("select 1 from %1 where %2=? limit 1")
                           .arg(QString::fromUtf8(t.table), QString::fromUtf8(t.code)),
                       {code});
}

// Returns nullopt for an empty code or one with no row in the account table.
std::optional<AccountFlags> CodeLookup::account(const QString &code) {
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery query = m_db.exec(QStringLiteral("select 科目名称, 科目类别, 流量, 资产, 数量, 发票, "
                                               "主项目, 次项目, 凭证显示 from 科目 "
                                               "where 科目编码=? limit 1"),
                                {code});
    if (!query.next())
        return std::nullopt;
    AccountFlags flags;
    flags.name = query.value(0).toString();
    flags.category = query.value(1).toString();
    // Each flag column is read as an integer, any non-zero value setting the flag; a NULL or 0
    // leaves it unset.
    flags.cashFlow = query.value(2).toInt() != 0;
    flags.asset = query.value(3).toInt() != 0;
    flags.quantity = query.value(4).toInt() != 0;
    flags.invoice = query.value(5).toInt() != 0;
    flags.mainProject = query.value(6).toInt() != 0;
    flags.secondaryProject = query.value(7).toInt() != 0;
    flags.voucherDisplay = query.value(8).toString();
    return flags;
}

// Matches the field name exactly: both project code fields map to targets that tableOf sends to
// the one project table, and any other field, a name field for one, gives nullopt.
std::optional<LookupTarget> CodeLookup::targetForField(const QString &field) {
    if (field == QStringLiteral("资产编码"))
        return LookupTarget::Asset;
    if (field == QStringLiteral("流量编码"))
        return LookupTarget::CashFlow;
    if (field == QStringLiteral("主项目编码"))
        return LookupTarget::MainProject;
    if (field == QStringLiteral("次项目编码"))
        return LookupTarget::SecondaryProject;
    if (field == QStringLiteral("科目编码"))
        return LookupTarget::Account;
    return std::nullopt;
}
