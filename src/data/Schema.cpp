// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Schema.h"

#include "app/Session.h"
#include "data/AccountSetTemplate.h"
#include "data/BooksDigest.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/OnlineBackup.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"
#include "data/PrivateFile.h"
#include "data/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

namespace {

struct TableDefinition {
    const char *name;
    const char *columns;
};

// Types: text TEXT, integer INTEGER, amount INTEGER (cents), quantity and rate REAL, date TEXT
// 'YYYY-MM-DD', yes/no INTEGER 0/1.
const TableDefinition kIndexTables[] = {
    {"账套", "账套名称 TEXT, 数据库名称 TEXT, 单位名称 TEXT, 启用年份 INTEGER, 启用期间 INTEGER, "
             "科目长度 INTEGER, 删除密码 TEXT"},
    {"操作日志", "时间 TEXT, 操作员编号 TEXT, 操作员 TEXT, 操作 TEXT, 对象 TEXT, 内容 TEXT, "
                 "前哈希 TEXT, 哈希 TEXT"},
};

const TableDefinition kAccountSetTables[] = {
    {"用户", "编号 TEXT, 用户 TEXT, 密码 TEXT, 权限 TEXT"},
    {"科目", "科目编码 TEXT, 科目名称 TEXT, 科目类别 TEXT, 流量 INTEGER DEFAULT 0, "
             "资产 INTEGER DEFAULT 0, 数量 INTEGER DEFAULT 0, 发票 INTEGER DEFAULT 0, "
             "主项目 INTEGER DEFAULT 0, 次项目 INTEGER DEFAULT 0, 凭证显示 TEXT"},
    {"项目", "项目编码 TEXT, 项目名称 TEXT"},
    {"流量", "流量编码 TEXT, 流量名称 TEXT"},
    {"凭证",
     "凭证编号 INTEGER, 入账日期 TEXT, 凭证摘要 TEXT, 科目编码 TEXT, "
     "借方金额 INTEGER DEFAULT 0, 贷方金额 INTEGER DEFAULT 0, 入库 REAL DEFAULT 0, "
     "出库 REAL DEFAULT 0, 发票 TEXT, 资产编码 TEXT, 流量编码 TEXT, 主项目编码 TEXT, "
     "次项目编码 TEXT, 附件 INTEGER DEFAULT 0, 制单编号 TEXT, 记账编号 TEXT, 审核编号 TEXT"},
    {"结账", "结账期间 INTEGER, 科目编码 TEXT, 资产编码 TEXT, 主项目编码 TEXT, 次项目编码 TEXT, "
             "借方合计 INTEGER DEFAULT 0, 贷方合计 INTEGER DEFAULT 0, 入库合计 REAL DEFAULT 0, "
             "出库合计 REAL DEFAULT 0"},
    {"结转", "凭证摘要 TEXT, 科目编码 TEXT, 借方 TEXT, 贷方 TEXT"},
    {"资产",
     "资产编码 TEXT, 资产名称 TEXT, 计量单位 TEXT, 数量 REAL, 入账日期 TEXT, "
     "年初原值 INTEGER, 年初折旧 INTEGER, 年初月份工作量 REAL, 总月份工作量 REAL, 残值率 REAL, "
     "折旧码 INTEGER, 备注 TEXT"},
    {"折旧", "资产编码 TEXT, 折旧期间 INTEGER, 月折旧 INTEGER, 备注 TEXT"},
    {"工作量", "资产编码 TEXT, 折旧期间 INTEGER, 月工作量 REAL"},
    {"打印设置", "id TEXT, 记录合计行高 REAL, 记账凭证行高 REAL, 单位名称行高 REAL, 日期行高 REAL, "
                 "科目摘要行高 REAL, 记账复核行高 REAL, 上边距 REAL, 下边距 REAL, 左边距 REAL, "
                 "右边距 REAL, 记录行数 INTEGER, 纸张类型 INTEGER"},
    {"资产负债表", "资产 TEXT, 行次1 TEXT, 年初数1 TEXT, 期末数1 TEXT, 负债及所有者权益 TEXT, "
                   "行次2 TEXT, 年初数2 TEXT, 期末数2 TEXT"},
    {"利润表", "项目 TEXT, 行次 TEXT, 本期数 TEXT, 本年累计数 TEXT, 上年累计数 TEXT"},
    {"现金流量表", "报表项目 TEXT, 行次 TEXT, 本期金额 TEXT, 本年金额 TEXT, 上年金额 TEXT"},
    {"操作日志", "时间 TEXT, 操作员编号 TEXT, 操作员 TEXT, 操作 TEXT, 对象 TEXT, 内容 TEXT, "
                 "前哈希 TEXT, 哈希 TEXT, 摘要 TEXT"},
    {"记账哈希",
     "凭证编号 INTEGER, 入账日期月份 INTEGER, 序号 INTEGER, 分录哈希 TEXT, 前哈希 TEXT, "
     "哈希 TEXT, 已取消 INTEGER DEFAULT 0"},
    // 核销: a settling line set against chosen open items of a partner, by voucher month,
    // number and the line's place among the voucher's lines of that account and partner.
    {"往来核销", "核销号 INTEGER, 科目编码 TEXT, 往来单位 TEXT, 核销月份 INTEGER, "
                 "核销凭证编号 INTEGER, 核销行序 INTEGER, 单据月份 INTEGER, 单据凭证编号 INTEGER, "
                 "单据行序 INTEGER, 金额 INTEGER DEFAULT 0, 操作员 TEXT, 时间 TEXT"},
    // Open items carried from earlier years with their own dates; the rest of a partner's
    // opening balance is one item dated at the start.
    {"往来期初", "科目编码 TEXT, 往来单位 TEXT, 日期 TEXT, 摘要 TEXT, 金额 INTEGER DEFAULT 0"},
    // Bank reconciliation (src/bank): per 1002 account the bank's balance at the start and
    // the statement's column mapping, the statement lines, the unreconciled items carried in,
    // and the matches (one row per line of a match; a voucher line is known by its voucher,
    // date, code, signed amount and its place among equal lines, since saving a voucher
    // writes its lines anew).
    {"银行账户", "科目编码 TEXT, 期初余额 INTEGER, 列映射 TEXT"},
    {"银行流水", "科目编码 TEXT, 交易日期 TEXT, 摘要 TEXT, 结算号 TEXT, 收入 INTEGER DEFAULT 0, "
                 "支出 INTEGER DEFAULT 0, 余额 INTEGER, 导入时间 TEXT"},
    {"银行未达期初", "科目编码 TEXT, 类别 TEXT, 日期 TEXT, 摘要 TEXT, 结算号 TEXT, 金额 INTEGER"},
    {"银行对账", "对账号 INTEGER, 科目编码 TEXT, 来源 TEXT, 行号 INTEGER, 凭证编号 INTEGER, "
                 "入账日期 TEXT, 凭证科目 TEXT, 金额 INTEGER, 序号 INTEGER, 方式 TEXT, "
                 "对账时间 TEXT, 操作员编号 TEXT"},
};

// The reports group by account and filter by date; the covering index lets a year's
// trial balance read the index alone.
const char *const kAccountSetIndexes[] = {
    "凭证_科目日期 ON 凭证(科目编码, 入账日期, 借方金额, 贷方金额)",
    "凭证_日期编号 ON 凭证(入账日期, 凭证编号)",
    "凭证_编号日期 ON 凭证(凭证编号, 入账日期)",
    // Few lines carry an asset: a partial index finds them without reading the year.
    "凭证_资产 ON 凭证(资产编码, 入账日期) where 资产编码 is not null",
    "结账_期间科目 ON 结账(结账期间, 科目编码)",
    "结账_科目 ON 结账(科目编码)",
    "科目_编码 ON 科目(科目编码)",
    "项目_编码 ON 项目(项目编码)",
    "流量_编码 ON 流量(流量编码)",
    "资产_编码 ON 资产(资产编码)",
    "折旧_资产期间 ON 折旧(资产编码, 折旧期间)",
    "工作量_资产期间 ON 工作量(资产编码, 折旧期间)",
    "用户_编号 ON 用户(编号)",
    // The chain is appended to and walked in order.
    "记账哈希_序号 ON 记账哈希(序号)",
    "往来核销_单位 ON 往来核销(科目编码, 往来单位)",
    "往来核销_号 ON 往来核销(核销号)",
    "往来期初_单位 ON 往来期初(科目编码, 往来单位)",
    "银行流水_科目日期 ON 银行流水(科目编码, 交易日期)",
    "银行对账_科目 ON 银行对账(科目编码, 对账号)",
};

// The program's own files carry this mark (PRAGMA application_id), "QRVN".
constexpr int kApplicationId = 0x5152564e;

// The same columns on a server: 64-bit integers (cents), double reals, texts compared and
// sorted by their code points as SQLite does, and the rowid that orders lines made explicit.
QString serverColumns(const char *columns) {
    QStringList result{QStringLiteral("rowid bigserial primary key")};
    for (const QString &column : QString::fromUtf8(columns).split(QStringLiteral(", "))) {
        QStringList words = column.split(QLatin1Char(' '));
        const QString type = words.value(1);
        if (type == QLatin1String("TEXT"))
            words[1] = QStringLiteral("TEXT COLLATE \"C\"");
        else if (type == QLatin1String("INTEGER"))
            words[1] = QStringLiteral("BIGINT");
        else if (type == QLatin1String("REAL"))
            words[1] = QStringLiteral("DOUBLE PRECISION");
        result << words.join(QLatin1Char(' '));
    }
    return result.join(QStringLiteral(", "));
}

template <typename Tables> void createTables(Database &db, const Tables &tables) {
    for (const TableDefinition &table : tables) {
        const QString columns =
            db.onServer() ? serverColumns(table.columns) : QString::fromUtf8(table.columns);
        db.exec(QStringLiteral("create table if not exists %1 (%2)")
                    .arg(QString::fromUtf8(table.name), columns));
    }
}

// The text search the program uses (sqlText) written in SQLite's words.
void createServerFunctions(Database &db) {
    db.exec(QStringLiteral("create or replace function instr(text, text) returns integer "
                           "language sql immutable as 'select strpos($1, $2)'"));
}

// On a server the history is kept by the server itself: the log and the posting chain only
// grow, and a posted line keeps everything but its marks (posting and audit are cancelled by
// taking a mark away), whoever sends the statement and however. The refusal is the SQLSTATE
// of a missing right, which the program words as such.
void createServerGuards(Database &db) {
    db.exec(QStringLiteral(
        "create or replace function qorvan_append_only() returns trigger language plpgsql as "
        "$$ begin raise exception '% 的记录只能追加, 不能改动或删除', tg_table_name "
        "using errcode = '42501'; end $$"));
    QStringList content;
    for (const QString &column : schema::columnsOf(QStringLiteral("凭证"))) {
        if (column != QStringLiteral("记账编号") && column != QStringLiteral("审核编号"))
            content << column;
    }
    const QString oldRow = QStringLiteral("old.") + content.join(QStringLiteral(", old."));
    const QString newRow = QStringLiteral("new.") + content.join(QStringLiteral(", new."));
    db.exec(QStringLiteral(
                "create or replace function qorvan_posted_lines() returns trigger language "
                "plpgsql as $$ begin "
                "if coalesce(old.记账编号, '') <> '' and (tg_op = 'DELETE' or (%1) is distinct "
                "from (%2)) then raise exception '已记账的分录不能改动或删除' using errcode = "
                "'42501'; end if; "
                "if tg_op = 'DELETE' then return old; end if; return new; end $$")
                .arg(oldRow, newRow));
    const QList<std::pair<QString, QString>> guards = {
        {QStringLiteral("操作日志"), QStringLiteral("qorvan_append_only")},
        {QStringLiteral("记账哈希"), QStringLiteral("qorvan_append_only")},
        {QStringLiteral("凭证"), QStringLiteral("qorvan_posted_lines")},
    };
    for (const auto &[table, function] : guards) {
        db.exec(QStringLiteral("drop trigger if exists qorvan_guard on %1").arg(table));
        db.exec(QStringLiteral("create trigger qorvan_guard before update or delete on %1 "
                               "for each row execute function %2()")
                    .arg(table, function));
    }
    for (const QString &table : {QStringLiteral("操作日志"), QStringLiteral("记账哈希")}) {
        db.exec(QStringLiteral("drop trigger if exists qorvan_guard_truncate on %1").arg(table));
        db.exec(QStringLiteral("create trigger qorvan_guard_truncate before truncate on %1 "
                               "for each statement execute function qorvan_append_only()")
                    .arg(table));
    }
}

const TableDefinition &accountSetTable(const char *name) {
    for (const TableDefinition &table : kAccountSetTables) {
        if (qstrcmp(table.name, name) == 0)
            return table;
    }
    throw DatabaseError(QStringLiteral("未知的表 %1").arg(QString::fromUtf8(name)));
}

void createAccountSetIndexes(Database &db) {
    for (const char *index : kAccountSetIndexes)
        db.exec(QStringLiteral("create index if not exists ") + QString::fromUtf8(index));
}

// Amounts were REAL yuan before version 6 and are INTEGER cents since. SQLite cannot change a
// column's type, so each table is rebuilt under its own name; rowids are kept, since the lines
// of a voucher are shown in rowid order.
struct AmountTable {
    const char *name;
    QStringList amountColumns;
};

void rebuildWithCents(Database &db, const AmountTable &amounts) {
    const QString name = QString::fromUtf8(amounts.name);
    if (!db.hasTable(name))
        return; // created afresh, with cents, by the idempotent creation
    const QString old = name + QStringLiteral("_旧");
    QStringList columns;
    QSqlQuery info = db.exec(QStringLiteral("select name from pragma_table_info(?)"), {name});
    while (info.next())
        columns << info.value(0).toString();
    QStringList selected;
    for (const QString &column : columns) {
        // Half away from zero; REAL amounts of cent values are within far less than half a cent.
        selected << (amounts.amountColumns.contains(column)
                         ? QStringLiteral("cast(round(%1 * 100) as integer)").arg(column)
                         : column);
    }
    db.exec(QStringLiteral("alter table %1 rename to %2").arg(name, old));
    db.exec(QStringLiteral("create table %1 (%2)")
                .arg(name, QString::fromUtf8(accountSetTable(amounts.name).columns)));
    db.exec(QStringLiteral("insert into %1 (rowid, %2) select rowid, %3 from %4")
                .arg(name, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")),
                     old));
    db.exec(QStringLiteral("drop table %1").arg(old));
}

void convertAmountsToCents(Database &db) {
    const AmountTable tables[] = {
        {"凭证", {QStringLiteral("借方金额"), QStringLiteral("贷方金额")}},
        {"结账", {QStringLiteral("借方合计"), QStringLiteral("贷方合计")}},
        {"资产", {QStringLiteral("年初原值"), QStringLiteral("年初折旧")}},
        {"折旧", {QStringLiteral("月折旧")}},
    };
    // The indexes went with the old tables; the creation that follows makes them anew.
    for (const AmountTable &table : tables)
        rebuildWithCents(db, table);
}

// The file as it was, beside it, before a migration changes it: "账套.v5.bak" for "账套.db".
void backUpBeforeMigration(Database &db, int version) {
    const QFileInfo file(db.path());
    const QString copy = file.absoluteDir().filePath(
        QStringLiteral("%1.v%2.bak").arg(file.completeBaseName()).arg(version));
    QString error = onlineBackup(db, copy);
    if (error.isEmpty())
        error =
            headFile::writeFor(copy, copy + QStringLiteral(".head.txt"), file.completeBaseName());
    if (!error.isEmpty())
        throw DatabaseError(
            QStringLiteral("升级账套前无法备份 %1, 账套未改动: %2").arg(db.path(), error));
}

template <typename Tables> QStringList missingTables(Database &db, const Tables &tables) {
    QStringList missing;
    for (const TableDefinition &table : tables) {
        if (!db.hasTable(QString::fromUtf8(table.name)))
            missing << QString::fromUtf8(table.name);
    }
    return missing;
}

void markOwnFile(Database &db) {
    if (db.onServer())
        return; // a server schema is known by its version table
    db.exec(QStringLiteral("pragma application_id = %1").arg(kApplicationId));
}

} // namespace

namespace schema {

void createIndex(Database &db) {
    Transaction transaction(db);
    createTables(db, kIndexTables);
    markOwnFile(db);
    db.setUserVersion(kIndexVersion);
    transaction.commit();
}

void createAccountSet(Database &db) {
    Transaction transaction(db);
    createTables(db, kAccountSetTables);
    if (db.onServer()) {
        createServerFunctions(db);
        createServerGuards(db);
    }
    createAccountSetIndexes(db);
    markOwnFile(db);
    db.setUserVersion(kAccountSetVersion);
    transaction.commit();
}

void prepareIndex(Database &db) {
    if (db.userVersion() > kIndexVersion)
        throw DatabaseError(
            QStringLiteral("账套列表 %1 由更新版本的程序创建, 请升级本程序.").arg(db.path()));
    // The table every version has had; later ones are added below.
    static const TableDefinition kCoreTables[] = {{"账套", ""}};
    const QStringList missing = missingTables(db, kCoreTables);
    if (!missing.isEmpty())
        throw DatabaseError(QStringLiteral("文件 %1 不是本软件的账套列表 (缺少表: %2).")
                                .arg(db.path(), missing.join(", ")));
    if (db.userVersion() < kIndexVersion)
        createIndex(db);
}

namespace {
// Vouchers posted before their postings were chained join the chain as they are found.
void adoptPostings(Database &db) {
    const int recorded = PostingChain::adopt(db);
    if (recorded > 0)
        OperationLog::append(db, OperationLog::programOperator(), QStringLiteral("登记已记账凭证"),
                             QStringLiteral("记账哈希"),
                             QStringLiteral("启用记账哈希前已记账的凭证 %1 张").arg(recorded));
}

// Each upgrade is an entry of the log, recording every part of the books as it left them (and
// the log's entries keep digests from version 9 on). A fresh copy of the template has no entry
// yet: its creation's entry records them.
void logUpgrade(Database &db, int fromVersion) {
    const QString log = QStringLiteral("操作日志");
    if (!db.columnsOf(log).contains(QStringLiteral("摘要")))
        db.exec(QStringLiteral("alter table 操作日志 add column 摘要 TEXT"));
    if (db.exists(QStringLiteral("select 1 from 操作日志")))
        OperationLog::append(
            db, OperationLog::programOperator(), QStringLiteral("升级账套"),
            QStringLiteral("版本 %1 → %2").arg(fromVersion).arg(kAccountSetVersion),
            QStringLiteral("记录账套各部分的摘要"), ChangedParts::everything(db));
}
} // namespace

void prepareAccountSet(Database &db) {
    if (db.userVersion() > kAccountSetVersion)
        throw DatabaseError(
            QStringLiteral("账套数据库 %1 由更新版本的程序创建, 请升级本程序.").arg(db.path()));
    // The tables every build has had; a file without them is not one of our account sets.
    static const TableDefinition kCoreTables[] = {
        {"用户", ""}, {"科目", ""}, {"凭证", ""}, {"结账", ""}};
    const QStringList missing = missingTables(db, kCoreTables);
    if (!missing.isEmpty())
        throw DatabaseError(QStringLiteral("文件 %1 不是本软件的账套数据库 (缺少表: %2).")
                                .arg(db.path(), missing.join(", ")));
    // A migration would recreate a dropped log or start a log afresh, and adopt vouchers marked
    // posted behind the program's back: such books stay as they are until someone looks.
    const QStringList contradictions = versionProblems(db);
    if (!contradictions.isEmpty())
        throw DatabaseError(QStringLiteral("账套数据库 %1 在本程序之外被改动过 (%2), 未打开: "
                                           "请用最近的备份恢复, 或请技术人员检查.")
                                .arg(db.path(), contradictions.join(QStringLiteral("; "))));
    // Idempotent creation adds what later versions brought: new tables and indexes.
    const int version = db.userVersion();
    if (version < kAccountSetVersion) {
        if (version < 6)
            backUpBeforeMigration(db, version);
        Transaction transaction(db);
        if (version < 6)
            convertAmountsToCents(db);
        createAccountSet(db);
        accountSetTemplate::addMissingPresets(db, version);
        if (version < 7)
            OperationLog::start(db);
        if (version < 8) {
            db.exec(QStringLiteral("drop index if exists 记账哈希_凭证"));
            adoptPostings(db);
        }
        logUpgrade(db, version);
        transaction.commit();
    }
}

QStringList versionProblems(Database &db) {
    // Version 7 brought both tables; a file of an earlier version holds no log entry and no
    // recorded posting (empty tables prove nothing: the template's are empty).
    constexpr int kLogVersion = 7;
    const QString log = QStringLiteral("操作日志");
    const QString chain = QStringLiteral("记账哈希");
    const int version = db.userVersion();
    QStringList found;
    if (version > kAccountSetVersion)
        return found;
    if (db.hasTable(log) && db.columnsOf(log).contains(QStringLiteral("摘要"))) {
        // Upgrades and creations record the version they brought the books to.
        std::vector<OperationLogEntry> marked;
        QSqlQuery query = db.exec(QStringLiteral("select 摘要 from 操作日志 where 摘要 like ?"),
                                  {QStringLiteral("版本=%")});
        while (query.next()) {
            OperationLogEntry entry;
            entry.digests = query.value(0).toString();
            marked.push_back(std::move(entry));
        }
        const int logged = booksDigest::loggedVersion(marked);
        if (logged > version)
            found << QStringLiteral("账套版本号被改低: 版本号为 %1, 操作日志却记下账套已是版本 %2")
                         .arg(version)
                         .arg(logged);
    }
    if (version >= kLogVersion) {
        for (const QString &table : {log, chain}) {
            if (!db.hasTable(table))
                found << QStringLiteral("缺少表 %1").arg(table);
        }
        return found;
    }
    QStringList later;
    if (db.hasTable(log) && db.exists(QStringLiteral("select 1 from 操作日志")))
        later << log;
    if (db.hasTable(chain) && db.exists(QStringLiteral("select 1 from 记账哈希")))
        later << chain;
    if (!later.isEmpty())
        found << QStringLiteral("账套版本号被改低: 版本号为 %1, 账套中却已有版本 %2 起才有的%3")
                     .arg(version)
                     .arg(kLogVersion)
                     .arg(later.join(QStringLiteral("和")));
    return found;
}

bool isOwnAccountSet(Database &db) {
    if (db.onServer())
        return db.hasTable(QStringLiteral("版本")) && db.hasTable(QStringLiteral("凭证")) &&
               db.hasTable(QStringLiteral("结账"));
    return db.scalar(QStringLiteral("pragma application_id")).toInt() == kApplicationId &&
           db.hasTable(QStringLiteral("凭证")) && db.hasTable(QStringLiteral("结账"));
}

std::unique_ptr<Database> openIndex(const QString &path) {
    // The list names every set and holds the deletion passwords: as private as the books.
    privateFile::create(path);
    auto db = std::make_unique<Database>(path, Database::OpenMode::CreateIfMissing);
    if (!db->hasTable(QStringLiteral("账套")) && db->userVersion() == 0)
        createIndex(*db);
    else
        prepareIndex(*db);
    return db;
}

std::unique_ptr<Database> openAccountSet(const QString &path) {
    auto db = std::make_unique<Database>(path, Database::OpenMode::Existing);
    prepareAccountSet(*db);
    // The ledgers read voucher rows in index order, scattered over the table. Writes still go
    // through the journal.
    db->mapForReading();
    return db;
}

QStringList accountSetTables() {
    QStringList names;
    for (const TableDefinition &table : kAccountSetTables)
        names << QString::fromUtf8(table.name);
    return names;
}

namespace {
// The columns of a table with their type, "名称 TYPE ...".
QStringList definedColumns(const QString &table) {
    for (const TableDefinition &definition : kAccountSetTables) {
        if (QString::fromUtf8(definition.name) == table)
            return QString::fromUtf8(definition.columns).split(QStringLiteral(", "));
    }
    throw DatabaseError(QStringLiteral("未知的表 %1").arg(table));
}
} // namespace

QStringList columnsOf(const QString &table) {
    QStringList names;
    for (const QString &column : definedColumns(table))
        names << column.section(QLatin1Char(' '), 0, 0);
    return names;
}

QStringList realColumnsOf(const QString &table) {
    QStringList names;
    for (const QString &column : definedColumns(table)) {
        if (column.section(QLatin1Char(' '), 1, 1) == QLatin1String("REAL"))
            names << column.section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

const QString kServerIndexSchema = QStringLiteral("qorvan");

QString serverSchemaOf(const QString &databaseName) {
    const QByteArray digest =
        QCryptographicHash::hash(databaseName.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("qorvan_") + QString::fromLatin1(digest.left(24));
}

bool serverSchemaExists(Database &db, const QString &schemaName) {
    return db.exists(
        QStringLiteral("select 1 from information_schema.schemata where schema_name=?"),
        {schemaName});
}

void createServerSchema(Database &db, const QString &schemaName) {
    db.exec(QStringLiteral("create schema ") + Database::quotedIdentifier(schemaName));
}

std::unique_ptr<Database> openSessionBooks(const Session &session) {
    return session.onServer() ? openServerAccountSet(session.serverUri, session.serverSchema)
                              : openAccountSet(session.databasePath);
}

std::unique_ptr<Database> openServerIndex(const QString &uri) {
    auto db = Database::connectServer(uri, kServerIndexSchema);
    if (!serverSchemaExists(*db, kServerIndexSchema)) {
        Transaction transaction(*db);
        db->exec(QStringLiteral("create schema if not exists ") +
                 Database::quotedIdentifier(kServerIndexSchema));
        transaction.commit();
    }
    if (!db->hasTable(QStringLiteral("账套")))
        createIndex(*db);
    else
        prepareIndex(*db);
    return db;
}

std::unique_ptr<Database> openServerAccountSet(const QString &uri, const QString &schemaName) {
    auto db = Database::connectServer(uri, schemaName);
    if (!serverSchemaExists(*db, schemaName))
        throw DatabaseError(
            QStringLiteral("数据库服务器上找不到该账套的数据 (%1)").arg(db->path()));
    prepareAccountSet(*db);
    return db;
}

} // namespace schema
