#include "data/AccountSetTemplate.h"

#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/PresetAccounts.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void insertAccounts(Database &db) {
    for (const PresetAccount &a : presetAccounts()) {
        db.exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别, 流量, 资产, 数量, "
                               "发票, 主项目, 次项目, 凭证显示) values (?,?,?,?,?,?,0,?,0,?)"),
                {a.code, a.name, a.category, int(a.cashFlow), int(a.asset), int(a.quantity),
                 int(a.mainProject), a.voucherDisplay});
    }
}

void insertPrintSettings(Database &db) {
    db.exec(QStringLiteral("insert into 打印设置 (id, 记录合计行高, 记账凭证行高, 单位名称行高, "
                           "日期行高, 科目摘要行高, 记账复核行高, 上边距, 下边距, 左边距, 右边距, "
                           "记录行数, 纸张类型) values ('1', 85, 90, 60, 60, 85, 100, 0, 0, 100, "
                           "50, 5, 1091)"));
}

void insertAdministrator(Database &db) {
    db.exec(QStringLiteral("insert into 用户 (编号, 用户, 密码, 权限) values (?,?,?,?)"),
            {accountSetTemplate::kAdministratorNumber, accountSetTemplate::kAdministratorName,
             passwordHash::hash(QString()), QStringLiteral("审核")});
}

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

void build(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    {
        Database db(temporary, Database::OpenMode::CreateIfMissing);
        schema::createAccountSet(db);
        Transaction transaction(db);
        insertAccounts(db);
        insertPrintSettings(db);
        insertAdministrator(db);
        transaction.commit();
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        throw DatabaseError(QStringLiteral("无法写入账套模板 %1").arg(path));
}

void ensure(const QString &path) {
    if (QFileInfo::exists(path) && isCurrent(path))
        return;
    build(path);
}

} // namespace accountSetTemplate
