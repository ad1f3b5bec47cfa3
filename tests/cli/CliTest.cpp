#include "cli/Cli.h"
#include "cli/CsvReader.h"
#include "cli/VoucherImport.h"
#include "data/Database.h"
#include "support/TestBooks.h"

#include <QFile>
#include <QTextStream>

namespace {

class CliTest : public TestBooks {
protected:
    struct Run {
        int status;
        QString out;
        QString err;
    };
    Run cli(QStringList words, const QString &input = {}) {
        QString in = input;
        QString out;
        QString err;
        QTextStream inStream(&in);
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status =
            Cli(inStream, outStream, errStream)
                .run(QStringList{QStringLiteral("--data-dir"), m_directory->root()} + words);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }
    QStringList asUser(const QString &user, const QStringList &words) {
        return QStringList{QStringLiteral("--set"), QStringLiteral("测试账套"),
                           QStringLiteral("--user"), user} +
               words;
    }
    QString writeCsv(const QString &text) {
        const QString path = m_dir.path() + QStringLiteral("/凭证.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
    int lines() { return m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(); }
};

TEST_F(CliTest, UsageLoginAndSets) {
    EXPECT_EQ(cli({}).status, 2);
    EXPECT_EQ(cli({QStringLiteral("frobnicate")}).status, 2);
    EXPECT_EQ(cli({QStringLiteral("post-all")}).status, 2); // needs --set and --user
    const Run sets =
        cli({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("sets")});
    EXPECT_EQ(sets.status, 0);
    EXPECT_EQ(sets.out, QStringLiteral(
                            "账套,数据库,单位,启用年份,启用期间\n测试账套,test,测试公司,2012,1\n"));

    addUser(QStringLiteral("2"), QStringLiteral("会计"), QStringLiteral("秘密"),
            QStringLiteral("记账"));
    const Run wrong = cli(QStringList{QStringLiteral("--password-stdin")} +
                              asUser(QStringLiteral("会计"), {QStringLiteral("post-all")}),
                          QStringLiteral("猜的\n"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, QStringLiteral("密码错误\n"));
    const Run right = cli(QStringList{QStringLiteral("--password-stdin")} +
                              asUser(QStringLiteral("会计"), {QStringLiteral("post-all")}),
                          QStringLiteral("秘密\n"));
    EXPECT_EQ(right.status, 0);
    EXPECT_EQ(right.out, QStringLiteral("批量记账成功\n"));
    const Run refused = cli(QStringList{QStringLiteral("--password-stdin")} +
                                asUser(QStringLiteral("会计"), {QStringLiteral("audit-all")}),
                            QStringLiteral("秘密\n"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("权限不够\n"));

    const Run created =
        cli({QStringLiteral("create"), QStringLiteral("--name"), QStringLiteral("新"),
             QStringLiteral("--database"), QStringLiteral("../逃出"), QStringLiteral("--company"),
             QStringLiteral("甲"), QStringLiteral("--year"), QStringLiteral("2013"),
             QStringLiteral("--period"), QStringLiteral("1")});
    EXPECT_EQ(created.status, 1);
}

TEST_F(CliTest, ImportStoresAllOrNothingAndReportsRows) {
    const QString bad =
        writeCsv(QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,流量编码\n"
                                "2012-1-5,收款,1002,100,0,101\n"
                                "2012-1-5,收款,5001,0,100,\n"
                                "2012-1-6,\"付款, 现金\",5602,30,0,\n"
                                "2012-1-6,付款,9999,0,30,\n"
                                "2012-2-1,下月,1002,1,,\n"
                                "2012-2-1,下月,5001,,1,\n"));
    const Run refused =
        cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), bad}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("第5行: 科目“9999”不存在")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("第6行: 凭证日期不在当前期间")))
        << refused.err.toStdString();
    EXPECT_EQ(lines(), 0);

    const QString good =
        writeCsv(QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,流量编码\n"
                                "2012-1-5,收款,1002,100,0,101\n"
                                "2012-1-5,收款,5001,0,100,\n"
                                "2012-1-6,\"付款, 现金\",5602,30,0,\n"
                                "2012-1-6,付款,1001,0,30,106\n"));
    const Run stored =
        cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), good}));
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, QStringLiteral("导入凭证 2 张, 4 行\n"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证 where 凭证编号=2 and "
                                          "凭证摘要='付款, 现金'"))
                  .toInt(),
              1);
    EXPECT_TRUE(m_db->exists(
        QStringLiteral("select 1 from 凭证 where 科目编码='5001' and 流量编码 is null")));
}

TEST_F(CliTest, DemoBooksBalanceAndReportThroughTheStatements) {
    const Run demo = cli({QStringLiteral("demo"), QStringLiteral("--name"), QStringLiteral("演示"),
                          QStringLiteral("--lines"), QStringLiteral("3000"),
                          QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    auto db = std::make_unique<Database>(m_directory->accountSetPath(QStringLiteral("演示")),
                                         Database::OpenMode::Existing);
    // Every voucher balances.
    EXPECT_FALSE(
        db->exists(QStringLiteral("select 1 from 凭证 group by 凭证编号, substr(入账日期, 1, 7) "
                                  "having abs(sum(借方金额) - sum(贷方金额)) > 0.000001")));
    EXPECT_EQ(db->scalar(QStringLiteral("select max(结账期间) from 结账")).toInt(), 11);

    const QStringList report = {QStringLiteral("--set"),    QStringLiteral("演示"),
                                QStringLiteral("--user"),   QStringLiteral("超级管理员"),
                                QStringLiteral("--format"), QStringLiteral("csv"),
                                QStringLiteral("report")};
    const Run balance = cli(report + QStringList{QStringLiteral("balance-sheet"),
                                                 QStringLiteral("--period"), QStringLiteral("11")});
    EXPECT_EQ(balance.status, 0) << balance.out.toStdString();
    EXPECT_TRUE(balance.out.endsWith(QStringLiteral("试算平衡\n")));
    const Sheet csv = CsvReader::parse(balance.out);
    EXPECT_EQ(csv.rows.first().first(), QStringLiteral("资产"));
    EXPECT_EQ(cli(report + QStringList{QStringLiteral("balance-sheet"), QStringLiteral("--period"),
                                       QStringLiteral("13")})
                  .status,
              2);
    const Run table =
        cli(report + QStringList{QStringLiteral("balance-table"), QStringLiteral("--from"),
                                 QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("12"),
                                 QStringLiteral("--code"), QStringLiteral("1001")});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    const Sheet rows = CsvReader::parse(table.out);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.rows[0].first(), QStringLiteral("科目编码"));
    EXPECT_EQ(rows.rows[1].first(), QStringLiteral("1001"));
    EXPECT_EQ(rows.rows[1][2], QStringLiteral("20,000")); // the opening balance
    const Run journal =
        cli(report + QStringList{QStringLiteral("journal"), QStringLiteral("--where"),
                                 QStringLiteral("科目编码"), QStringLiteral("起始于"),
                                 QStringLiteral("3103"), QStringLiteral("--where"),
                                 QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("3")});
    ASSERT_EQ(journal.status, 0) << journal.err.toStdString();
    const Sheet journalRows = CsvReader::parse(journal.out);
    EXPECT_EQ(journalRows.rowCount(), 3); // titles, then 3103 credited and debited by the transfer
    EXPECT_EQ(cli(report + QStringList{QStringLiteral("journal"), QStringLiteral("--where"),
                                       QStringLiteral("借方金额"), QStringLiteral(">"),
                                       QStringLiteral("1 or 1=1")})
                  .status,
              2);
    const Run ledger =
        cli(report + QStringList{QStringLiteral("detail-ledger"), QStringLiteral("--from"),
                                 QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("2"),
                                 QStringLiteral("--where"), QStringLiteral("科目编码"),
                                 QStringLiteral("="), QStringLiteral("1001")});
    ASSERT_EQ(ledger.status, 0) << ledger.err.toStdString();
    const Sheet ledgerRows = CsvReader::parse(ledger.out);
    ASSERT_GT(ledgerRows.rowCount(), 2);
    EXPECT_EQ(ledgerRows.rows[1][0], QStringLiteral("上期余额"));
    EXPECT_EQ(cli(report + QStringList{QStringLiteral("income-statement"),
                                       QStringLiteral("--period"), QStringLiteral("12")})
                  .status,
              0);
}

} // namespace
