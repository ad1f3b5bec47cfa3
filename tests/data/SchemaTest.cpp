#include "data/Schema.h"
#include "data/AccountSetTemplate.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PasswordHash.h"
#include "data/PostingChain.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_template = m_dir.path() + QStringLiteral("/template/template.db");
        accountSetTemplate::build(m_template);
    }
    QString write(const QString &name, const QByteArray &bytes) {
        return writeTestFile(m_dir.path(), name, bytes);
    }
    QString openError(const QString &path) {
        try {
            schema::openAccountSet(path);
        } catch (const DatabaseError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
    QString m_template;
};

QStringList columnsOf(Database &db, const QString &table) {
    QStringList names;
    QSqlQuery query = db.exec(QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (query.next())
        names << query.value(0).toString();
    return names;
}

TEST_F(SchemaTest, TemplateHasEveryTableWithItsColumnsInOrder) {
    auto db = schema::openAccountSet(m_template);
    const std::vector<std::pair<QString, QString>> tables = {
        {"用户", "编号,用户,密码,权限"},
        {"科目", "科目编码,科目名称,科目类别,流量,资产,数量,发票,主项目,次项目,凭证显示"},
        {"项目", "项目编码,项目名称"},
        {"流量", "流量编码,流量名称"},
        {"凭证", "凭证编号,入账日期,凭证摘要,科目编码,借方金额,贷方金额,入库,出库,发票,资产编码,"
                 "流量编码,主项目编码,次项目编码,附件,制单编号,记账编号,审核编号"},
        {"结账", "结账期间,科目编码,资产编码,主项目编码,次项目编码,借方合计,贷方合计,入库合计,"
                 "出库合计"},
        {"结转", "凭证摘要,科目编码,借方,贷方"},
        {"资产", "资产编码,资产名称,计量单位,数量,入账日期,年初原值,年初折旧,年初月份工作量,"
                 "总月份工作量,残值率,折旧码,备注"},
        {"折旧", "资产编码,折旧期间,月折旧,备注"},
        {"工作量", "资产编码,折旧期间,月工作量"},
        {"打印设置", "id,记录合计行高,记账凭证行高,单位名称行高,日期行高,科目摘要行高,记账复核行高,"
                     "上边距,下边距,左边距,右边距,记录行数,纸张类型"},
        {"资产负债表", "资产,行次1,年初数1,期末数1,负债及所有者权益,行次2,年初数2,期末数2"},
        {"利润表", "项目,行次,本期数,本年累计数,上年累计数"},
        {"现金流量表", "报表项目,行次,本期金额,本年金额,上年金额"},
        {"操作日志", "时间,操作员编号,操作员,操作,对象,内容,前哈希,哈希,摘要"},
        {"记账哈希", "凭证编号,入账日期月份,序号,分录哈希,前哈希,哈希,已取消"},
    };
    for (const auto &[table, columns] : tables)
        EXPECT_EQ(columnsOf(*db, table).join(QLatin1Char(',')), columns) << table.toStdString();
}

TEST_F(SchemaTest, TemplateHoldsPresetsAndAnAdministratorWithEmptyPassword) {
    auto db = schema::openAccountSet(m_template);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 科目")).toInt(), 66);
    EXPECT_EQ(db->scalar(QStringLiteral("select 科目类别 from 科目 where 科目编码='5001'")),
              QStringLiteral("收入"));
    EXPECT_EQ(db->scalar(QStringLiteral("select 科目类别 from 科目 where 科目编码='1602'")),
              QStringLiteral("资产"));
    EXPECT_TRUE(db->exists(QStringLiteral(
        "select 1 from 科目 where 科目编码='1601' and 资产=1 and 凭证显示='资产名称'")));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from 科目 where 流量=1")).toInt(), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("select 纸张类型 from 打印设置 where id='1'")).toInt(),
              1091);
    EXPECT_EQ(db->scalar(QStringLiteral("select 记录行数 from 打印设置")).toInt(), 5);

    QSqlQuery admin = db->exec(QStringLiteral("select 编号, 用户, 密码, 权限 from 用户"));
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), QStringLiteral("001"));
    EXPECT_EQ(admin.value(1).toString(), QStringLiteral("超级管理员"));
    EXPECT_FALSE(admin.value(2).toString().isEmpty()); // hashed like any other
    EXPECT_TRUE(passwordHash::verify(QString(), admin.value(2).toString()));
    EXPECT_EQ(admin.value(3).toString(), QStringLiteral("审核"));
    EXPECT_FALSE(admin.next());
}

// Every account set copied from the template would carry the template's one hash of the
// empty password (one salt for all); personalising gives each copy its own.
TEST_F(SchemaTest, CopiesOfTheTemplateGetSaltsOfTheirOwn) {
    const QString adminHash = QStringLiteral("select 密码 from 用户 where 编号='001'");
    const QString templateHash = schema::openAccountSet(m_template)->scalar(adminHash).toString();
    QStringList hashes;
    QString keptHash;
    for (const char *name : {"a.db", "b.db"}) {
        const QString copy = m_dir.path() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(m_template, copy));
        auto db = schema::openAccountSet(copy);
        keptHash = passwordHash::hash(QStringLiteral("秘密"));
        db->exec(QStringLiteral("insert into 用户 (编号, 用户, 密码, 权限) values "
                                "('002', '会计', ?, '记账'), ('003', '出纳', '', '制单')"),
                 {keptHash});
        accountSetTemplate::personalise(*db);
        hashes << db->scalar(adminHash).toString();
        EXPECT_TRUE(passwordHash::verify(QString(), hashes.last()));
        EXPECT_EQ(db->scalar(QStringLiteral("select 密码 from 用户 where 编号='002'")), keptHash);
        EXPECT_EQ(db->scalar(QStringLiteral("select 密码 from 用户 where 编号='003'")), QString());
    }
    EXPECT_NE(hashes[0], templateHash);
    EXPECT_NE(hashes[1], templateHash);
    EXPECT_NE(hashes[0], hashes[1]);
}

TEST_F(SchemaTest, VoucherQueriesUseTheCoveringIndex) {
    auto db = schema::openAccountSet(m_template);
    QSqlQuery plan = db->exec(
        QStringLiteral("explain query plan select 科目编码, sum(借方金额), sum(贷方金额) from 凭证 "
                       "where 入账日期 >= '2012-01-01' group by 科目编码"));
    QString details;
    while (plan.next())
        details += plan.value(3).toString();
    EXPECT_TRUE(details.contains(QStringLiteral("COVERING INDEX"))) << details.toStdString();
}

TEST_F(SchemaTest, FilesThatAreNoAccountSetGiveAClearMessage) {
    const QString text = write(QStringLiteral("text.db"), "this is not a database at all......");
    EXPECT_TRUE(openError(text).contains(QStringLiteral("不是有效的数据库文件")));

    const QString other = m_dir.path() + QStringLiteral("/other.db");
    Database(other, Database::OpenMode::CreateIfMissing).exec(QStringLiteral("create table t (a)"));
    EXPECT_TRUE(openError(other).contains(QStringLiteral("不是本软件的账套数据库")));

    EXPECT_TRUE(openError(m_dir.path() + QStringLiteral("/missing.db"))
                    .contains(QStringLiteral("找不到数据库文件")));
}

TEST_F(SchemaTest, NewerFileIsRefusedAndOlderOneIsBroughtUpToDate) {
    {
        Database db(m_template, Database::OpenMode::Existing);
        db.setUserVersion(schema::kAccountSetVersion + 1);
    }
    EXPECT_TRUE(openError(m_template).contains(QStringLiteral("更新版本")));

    {
        Database db(m_template, Database::OpenMode::Existing);
        db.setUserVersion(0);
        db.exec(QStringLiteral("drop index 凭证_科目日期"));
        db.exec(QStringLiteral("drop table 工作量"));
    }
    auto db = schema::openAccountSet(m_template);
    EXPECT_EQ(db->userVersion(), schema::kAccountSetVersion);
    EXPECT_TRUE(db->hasTable(QStringLiteral("工作量")));
    EXPECT_TRUE(db->exists(
        QStringLiteral("select 1 from sqlite_master where type='index' and name='凭证_科目日期'")));
}

TEST_F(SchemaTest, BooksWithoutLogStartItWithWhatTheyHold) {
    {
        Database db(m_template, Database::OpenMode::Existing);
        db.exec(QStringLiteral("drop table 操作日志"));
        db.setUserVersion(6);
        for (const char *row :
             {"1, '2012-01-05', 150, 0", "1, '2012-01-05', 0, 150", "1, '2012-02-05', 25, 0"})
            db.exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 借方金额, 贷方金额) "
                                   "values (%1)")
                        .arg(QString::fromUtf8(row)));
    }
    auto db = schema::openAccountSet(m_template);
    const auto entries = OperationLog::entries(*db);
    // The log begins with what the books held, then records the digests it covers them with.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].action, QStringLiteral("启用操作日志"));
    EXPECT_EQ(entries[1].action, QStringLiteral("升级账套"));
    EXPECT_TRUE(
        entries[1].digests.startsWith(QStringLiteral("版本=%1\n").arg(schema::kAccountSetVersion)));
    EXPECT_EQ(entries[0].content,
              QStringLiteral("凭证 2 张, 分录 3 行, 借方合计 1.75, 贷方合计 1.50"));
    EXPECT_TRUE(OperationLog::chainProblems(*db).isEmpty());
    db.reset();
    EXPECT_EQ(OperationLog::entries(*schema::openAccountSet(m_template)).size(), 2u)
        << "the log starts once";
}

TEST_F(SchemaTest, OlderPostingChainIsBroughtUpToDateOnce) {
    {
        Database db(m_template, Database::OpenMode::Existing);
        for (const char *row : {"1, '2012-01-05', 150, 0, '1'", "1, '2012-01-05', 0, 150, '1'",
                                "2, '2012-01-06', 70, 0, null", "2, '2012-01-06', 0, 70, null"})
            db.exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 借方金额, 贷方金额, "
                                   "记账编号) values (%1)")
                        .arg(QString::fromUtf8(row)));
        // Voucher 2 was posted and cancelled the older way, by flagging its posting row;
        // voucher 1 was posted before there was a chain.
        PostingChain::record(db, 2012, 1, {PostingChain::keyOf(1, 2)});
        db.exec(QStringLiteral("update 记账哈希 set 已取消=1"));
        db.setUserVersion(7);
    }
    auto db = schema::openAccountSet(m_template);
    EXPECT_EQ(PostingChain::problems(*db, 2012), QStringList());
    QStringList rows;
    QSqlQuery chain =
        db->exec(QStringLiteral("select 凭证编号, 已取消 from 记账哈希 order by 序号"));
    while (chain.next())
        rows << chain.value(0).toString() + QLatin1Char('/') + chain.value(1).toString();
    EXPECT_EQ(rows, (QStringList{"2/0", "2/1", "1/0"}));
    const auto log = OperationLog::entries(*db);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].content, QStringLiteral("启用记账哈希前已记账的凭证 1 张"));
    EXPECT_EQ(log.back().action, QStringLiteral("升级账套"));
    const size_t entries = OperationLog::entries(*db).size();
    db.reset();
    EXPECT_EQ(OperationLog::entries(*schema::openAccountSet(m_template)).size(), entries);
}

TEST_F(SchemaTest, OutdatedTemplateIsRebuiltAndCurrentOneKept) {
    {
        Database db(m_template, Database::OpenMode::Existing);
        db.exec(QStringLiteral("insert into 项目 values ('marker', 'kept')"));
    }
    accountSetTemplate::ensure(m_template);
    EXPECT_TRUE(schema::openAccountSet(m_template)->exists(QStringLiteral("select 1 from 项目")));

    {
        Database db(m_template, Database::OpenMode::Existing);
        db.setUserVersion(0);
    }
    accountSetTemplate::ensure(m_template);
    auto db = schema::openAccountSet(m_template);
    EXPECT_FALSE(db->exists(QStringLiteral("select 1 from 项目")));
    EXPECT_EQ(db->userVersion(), schema::kAccountSetVersion);
}

TEST_F(SchemaTest, IndexIsCreatedWhenMissing) {
    const QString path = m_dir.path() + QStringLiteral("/index.db");
    auto index = schema::openIndex(path);
    EXPECT_TRUE(index->hasTable(QStringLiteral("账套")));
    index.reset();
    const QString bad = write(QStringLiteral("bad-index.db"), "garbage garbage garbage garbage");
    EXPECT_THROW(schema::openIndex(bad), DatabaseError);
}

} // namespace
