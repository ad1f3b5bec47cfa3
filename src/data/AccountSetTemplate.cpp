// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/AccountSetTemplate.h"

#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/PresetAccounts.h"
#include "data/PresetStatements.h"
#include "data/PrivateFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Invoice and secondary project are fixed at 0 for every preset account; the other flags come from
// the preset.
void insertAccounts(Database &db) {
    for (const PresetAccount &a : presetAccounts()) {
        db.exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别, 流量, 资产, 数量, "
                               "发票, 主项目, 次项目, 凭证显示) values (?,?,?,?,?,?,0,?,0,?)"),
                {a.code, a.name, a.category, int(a.cashFlow), int(a.asset), int(a.quantity),
                 int(a.mainProject), a.voucherDisplay});
    }
}

// The month-end transfer of profit and loss into 本年利润: each income account is debited
// and each expense account credited with its own movement, 3103 takes the two sums.
void insertCarryForward(Database &db) {
    // Accounts in the 收入 category are collected as incomes and those in 损益 as expenses; every
    // other category is left out.
    QStringList incomes;
    QStringList expenses;
    for (const PresetAccount &a : presetAccounts()) {
        if (a.category == QStringLiteral("收入"))
            incomes << a.code;
        else if (a.category == QStringLiteral("损益"))
            expenses << a.code;
    }
    const QString summary = QStringLiteral("结转本期损益");
    // The debit and credit columns hold account codes or sums of codes as text, not amounts.
    auto line = [&](const QString &account, const QString &debit, const QString &credit) {
        db.exec(
            QStringLiteral("insert into 结转 (凭证摘要, 科目编码, 借方, 贷方) values (?,?,?,?)"),
            {summary, account, debit, credit});
    };
    for (const QString &income : incomes)
        line(income, income, QString());
    // With hypothetical incomes A and B, 3103 is credited with "A+B" while each of A and B is
    // debited with its own code.
    line(QStringLiteral("3103"), QString(), incomes.join(QLatin1Char('+')));
    line(QStringLiteral("3103"), expenses.join(QLatin1Char('+')), QString());
    for (const QString &expense : expenses)
        line(expense, QString(), expense);
}

void insertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QStringList> &rows) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Table and column names are formatted into the statement text; only the values are bound
    // through placeholders.
    QSqlQuery insert = db.prepare(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))));
    // The statement is prepared once and run once per row, binding the cells in column order.
    for (const QStringList &row : rows) {
        QVariantList values;
        for (const QString &cell : row)
            values << cell;
        Database::run(insert, values);
    }
}

void insertStatements(Database &db) {
    insertRows(
        db, QStringLiteral("资产负债表"),
        {"资产", "行次1", "年初数1", "期末数1", "负债及所有者权益", "行次2", "年初数2", "期末数2"},
        presetStatements::balanceSheet());
    insertRows(db, QStringLiteral("利润表"), {"项目", "行次", "本期数", "本年累计数", "上年累计数"},
               presetStatements::incomeStatement());
    insertRows(db, QStringLiteral("现金流量表"),
               {"报表项目", "行次", "本期金额", "本年金额", "上年金额"},
               presetStatements::cashFlowStatement());
    insertRows(db, QStringLiteral("流量"), {"流量编码", "流量名称"},
               presetStatements::cashFlowItems());
}

void insertPrintSettings(Database &db) {
    db.exec(QStringLiteral("insert into 打印设置 (id, 记录合计行高, 记账凭证行高, 单位名称行高, "
                           "日期行高, 科目摘要行高, 记账复核行高, 上边距, 下边距, 左边距, 右边距, "
                           "记录行数, 纸张类型) values ('1', 85, 90, 60, 60, 85, 100, 0, 0, 100, "
                           "50, 5, 1091)"));
}

// The stored hash of the empty password is shared by every copy until personalise gives each copy
// its own.
void insertAdministrator(Database &db) {
    db.exec(QStringLiteral("insert into 用户 (编号, 用户, 密码, 权限) values (?,?,?,?)"),
            {accountSetTemplate::kAdministratorNumber, accountSetTemplate::kAdministratorName,
             passwordHash::hash(QString()), QStringLiteral("审核")});
}

// Any error while opening counts as not current, so ensure builds a new template instead of
// failing.
bool isCurrent(const QString &path) {
    try {
        Database db(path, Database::OpenMode::Existing);
        return db.userVersion() == schema::kAccountSetVersion &&
               db.hasTable(QStringLiteral("用户"));
    } catch (const DatabaseError &) {
        return false;
    }
}

} // namespace

namespace accountSetTemplate {

void build(const QString &path, const std::function<void()> &beforeReplacing) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A name of this build's own: two programs starting on an empty data folder at once each
    // build their own and the last one's replaces the other's whole.
    const QString temporary = QStringLiteral("%1.%2-%3.tmp")
                                  .arg(path)
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate());
    // If any step fails, the temporary file is removed before the error is passed on, so no
    // half-built file is left beside the template.
    try {
        privateFile::create(temporary);
        Database db(temporary, Database::OpenMode::CreateIfMissing);
        schema::createAccountSet(db);
        // The schema is created before the transaction; every preset row is committed in one step.
        Transaction transaction(db);
        insertAccounts(db);
        insertPrintSettings(db);
        insertAdministrator(db);
        insertCarryForward(db);
        insertStatements(db);
        transaction.commit();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (beforeReplacing)
        beforeReplacing();
    std::error_code failure;
    // The error_code form of rename does not throw, so a failure can remove the temporary file
    // before a DatabaseError is raised.
    std::filesystem::rename(QFileInfo(temporary).filesystemAbsoluteFilePath(),
                            QFileInfo(path).filesystemAbsoluteFilePath(), failure);
    if (failure) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("无法写入账套模板 %1").arg(path));
    }
}

void addMissingPresets(Database &db, int fromVersion) {
    // Books made before the carry-forward template existed get it unless they wrote their own.
    if (fromVersion < 3 && !db.exists(QStringLiteral("select 1 from 结转")))
        insertCarryForward(db);
}

void ensure(const QString &path) {
    // A current template only has its permissions narrowed again; anything else, including one
    // that fails to open, is rebuilt.
    if (QFileInfo::exists(path) && isCurrent(path)) {
        // Every new set is a copy of it, its permissions included.
        privateFile::restrict(path);
        return;
    }
    build(path);
}

void personalise(Database &db) {
    std::vector<std::pair<qint64, QString>> fresh;
    // The rows are collected first and updated only after the select is finished, so no update
    // runs while the query is still open.
    QSqlQuery users = db.exec(QStringLiteral("select rowid, 密码 from 用户"));
    while (users.next()) {
        const QString stored = users.value(1).toString();
        // An empty stored value is the empty password without any hash to share.
        if (!stored.isEmpty() && passwordHash::verify(QString(), stored))
            fresh.emplace_back(users.value(0).toLongLong(), passwordHash::hash(QString()));
    }
    users.finish();
    // All the updates are committed together, so either every matching user is re-hashed or none
    // is.
    Transaction transaction(db);
    for (const auto &[rowid, hash] : fresh)
        db.exec(QStringLiteral("update 用户 set 密码=? where rowid=?"), {hash, rowid});
    transaction.commit();
}

} // namespace accountSetTemplate
