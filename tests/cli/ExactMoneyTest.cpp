// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// Books written by the program before amounts were kept in cents, with the reports it printed
// for them, beside this file.
const QString kFixtures = QStringLiteral(QORVAN_CLI_FIXTURES) + QStringLiteral("/books-v5");

// The fixture registers a fresh account set and then swaps its file for the stored version-5
// books, so the CLI opens the older file under a normal registration.
class OlderBooksTest : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        const QString path = createAccountSet(QStringLiteral("旧账"), QStringLiteral("old"), 2026);
        // QFile::copy does not overwrite an existing file, so the freshly created one is removed
        // first.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("/books-v5.db"), path));
        // Owner read and write are set so the program can convert the copy in place, whatever
        // permissions the copy took from its source.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Runs the report command as 超级管理员 in 旧账 with CSV output; the given words follow "report".
    Run report(const QStringList &words) {
        return cli(asUser(QStringLiteral("超级管理员"),
                          QStringList{QStringLiteral("--format"), QStringLiteral("csv"),
                                      QStringLiteral("report")} +
                              words,
                          QStringLiteral("旧账")));
    }
    // A missing golden file records a non-fatal failure and yields an empty string, so the output
    // comparison fails as well.
    static QString golden(const QString &name) {
        QFile file(kFixtures + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }
};

TEST_F(OlderBooksTest, OpensInCentsAfterABackupAndReportsTheSameFigures) {
    const struct {
        const char *golden;
        QStringList words;
    } reports[] = {
        {"balance-table.csv", {"balance-table", "--from", "1", "--to", "12", "--all-levels"}},
        {"balance-sheet-3.csv", {"balance-sheet", "--period", "3"}},
        {"balance-sheet-11.csv", {"balance-sheet", "--period", "11"}},
        {"balance-sheet-12.csv", {"balance-sheet", "--period", "12"}},
        {"cash-flow-statement-11.csv", {"cash-flow-statement", "--period", "11"}},
        {"detail-ledger-1002.csv",
         {"detail-ledger", "--from", "1", "--to", "3", "--where", "科目编码", "起始于", "1002"}},
        {"journal-1601.csv", {"journal", "--where", "科目编码", "起始于", "1601"}},
        {"summary-table.csv",
         {"summary-table", "--from", "1", "--to", "12", "--where", "科目编码", "起始于", "1"}},
        {"account-summary.csv",
         {"account-summary", "--from-date", "2026-1-1", "--to-date", "2026-12-31"}},
        {"depreciation-11.csv", {"depreciation", "--period", "11"}},
        {"cash-flow-detail-5.csv", {"cash-flow-detail", "--period", "5"}},
    };
    // The reports run before the file checks below, so the program has opened the books by the
    // time the backup and columns are inspected.
    for (const auto &r : reports) {
        const Run run = report(r.words);
        EXPECT_EQ(run.status, 0) << r.golden << run.err.toStdString();
        // The comparison is exact: every character of the CSV must equal what the older program
        // printed.
        EXPECT_EQ(run.out, golden(QString::fromUtf8(r.golden))) << r.golden;
    }

    // The file as it was stays beside the converted one.
    const QString books = m_directory->accountSetPath(QStringLiteral("old"));
    // The backup name is built from the set's file code and the old version 5, and the backup lies
    // in the same directory as the books.
    const QString backup = QFileInfo(books).dir().filePath(QStringLiteral("old.v5.bak"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    // Existing mode opens the backup without creating one; a user version of 5 shows it still
    // holds the unconverted file.
    Database before(backup, Database::OpenMode::Existing);
    EXPECT_EQ(before.userVersion(), 5);
    const auto after = schema::openAccountSet(books);
    EXPECT_EQ(after->userVersion(), schema::kAccountSetVersion);
    // SQLite's typeof reports the storage class, and a NULL reports 'null', so an empty side
    // stored as NULL would also be counted here.
    for (const char *column : {"借方金额", "贷方金额"}) {
        const QString sql = QStringLiteral("select count(*) from 凭证 where typeof(%1)<>'integer'")
                                .arg(QString::fromUtf8(column));
        EXPECT_EQ(after->scalar(sql).toInt(), 0) << column;
    }
    // Every line is where it was, to the cent, in the same order.
    const QString lines =
        QStringLiteral("select rowid, 凭证编号, 科目编码, %1 from 凭证 order by rowid");
    // The old amounts are scaled to cents in SQL so they compare directly with the converted
    // integers.
    QSqlQuery old = before.exec(lines.arg(QStringLiteral("借方金额 * 100, 贷方金额 * 100")));
    QSqlQuery converted = after->exec(lines.arg(QStringLiteral("借方金额, 贷方金额")));
    int compared = 0;
    while (old.next()) {
        ASSERT_TRUE(converted.next());
        // Rowid, voucher number and account code are compared as strings, so each line must keep
        // its place and identity.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(old.value(c).toString(), converted.value(c).toString());
        // The scaled value is rounded rather than truncated: 0.29 * 100 is 28.999999999999996 as a
        // double, which truncation would make 28, while qRound64 gives 29.
        EXPECT_EQ(qRound64(old.value(3).toDouble()), converted.value(3).toLongLong());
        EXPECT_EQ(qRound64(old.value(4).toDouble()), converted.value(4).toLongLong());
        ++compared;
    }
    // The converted file must have no lines beyond the old one.
    EXPECT_FALSE(converted.next());
    // The count shows the loop really ran over the fixture's lines.
    EXPECT_GT(compared, 1000);
}

class ExactMoneyCliTest : public CliFixture {
protected:
    // Every call writes the same 凭证.csv with truncation, so each import reads only the latest
    // text.
    QString writeCsv(const QString &text) {
        const QString path = m_dir.path() + QStringLiteral("/凭证.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }
    // No account set is passed, so commands run in the fixture's default set.
    Run admin(const QStringList &words) { return cli(asUser(QStringLiteral("超级管理员"), words)); }
    // The line of the CSV report whose first cell is the code.
    static QString rowOf(const QString &csv, const QString &code) {
        // Matching on the code plus a comma keeps "1002" from matching a longer code such as
        // "10021"; when no line matches, the empty result fails the comparison.
        for (const QString &line : csv.split(QLatin1Char('\n'))) {
            if (line.startsWith(code + QLatin1Char(',')))
                return line;
        }
        return {};
    }
};

TEST_F(ExactMoneyCliTest, BillionsBalanceAndAddUpToTheCent) {
    // Three debit lines of 1,234,567,890.12 against one credit of 3,703,703,670.36.
    QString csv = QStringLiteral("入账日期,凭证编号,凭证摘要,科目编码,借方金额,贷方金额\n");
    // The amount is quoted because its thousands separators would otherwise split it into several
    // CSV cells.
    for (int i = 0; i < 3; ++i)
        csv += QStringLiteral("2012-1-5,1,借款,1002,\"1,234,567,890.12\",\n");
    // 3 × 1,234,567,890.12 = 3,703,703,670.36, so voucher 1 balances.
    csv += QStringLiteral("2012-1-5,1,借款,2001,,3703703670.36\n");
    // A thousand vouchers of 1,000,000,000.01.
    for (int n = 2; n <= 1001; ++n)
        csv += QStringLiteral("2012-1-6,%1,投资,1002,1000000000.01,\n2012-1-6,%1,投资,3001,,"
                              "1000000000.01\n")
                   .arg(n);
    const Run imported = admin({QStringLiteral("import-vouchers"), writeCsv(csv)});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();

    const Run table =
        admin({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("report"),
               QStringLiteral("balance-table"), QStringLiteral("--from"), QStringLiteral("1"),
               QStringLiteral("--to"), QStringLiteral("1")});
    ASSERT_EQ(table.status, 0) << table.err.toStdString();
    // 3,703,703,670.36 + 1,000 × 1,000,000,000.01
    EXPECT_EQ(rowOf(table.out, QStringLiteral("1002")),
              QStringLiteral("1002,银行存款,0.00,\"1,003,703,703,680.36\",0.00,"
                             "\"1,003,703,703,680.36\",资产"));
    // 1,000 vouchers × 1,000,000,000.01 = 1,000,000,000,010.00 credited to 3001, with no rounding
    // loss.
    EXPECT_EQ(rowOf(table.out, QStringLiteral("3001")),
              QStringLiteral("3001,实收资本,0.00,0.00,\"1,000,000,000,010.00\","
                             "\"1,000,000,000,010.00\",权益"));

    const Run sheet =
        admin({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("report"),
               QStringLiteral("balance-sheet"), QStringLiteral("--period"), QStringLiteral("1")});
    EXPECT_EQ(sheet.status, 0) << sheet.out.toStdString();
    EXPECT_TRUE(sheet.out.contains(QStringLiteral("\"1,003,703,703,680.36\"")));
    // The balance message is expected on stderr, while the sheet itself is on stdout.
    EXPECT_TRUE(sheet.err.contains(QStringLiteral("试算平衡")));

    // An amount below the cent or beyond the limit is refused with its row; nothing is stored.
    const int before = m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt();
    // Header row 1 is followed by 1.005 on rows 2 and 3 and 10000000000000 on rows 4 and 5; the
    // errors must name row 2 for the extra decimal place and row 4 for the range.
    const Run refused =
        admin({QStringLiteral("import-vouchers"),
               writeCsv(QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额\n"
                                       "2012-1-7,x,1002,1.005,\n"
                                       "2012-1-7,x,1001,,1.005\n"
                                       "2012-1-8,y,1002,10000000000000,\n"
                                       "2012-1-8,y,1001,,10000000000000\n"))});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("第2行"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("金额最多两位小数")));
    EXPECT_TRUE(refused.err.contains(QStringLiteral("第4行")));
    EXPECT_TRUE(refused.err.contains(QStringLiteral("金额超出范围")));
    // The refused amount is said once, not again as a missing one.
    EXPECT_FALSE(refused.err.contains(QStringLiteral("金额未添"))) << refused.err.toStdString();
    // The voucher count is unchanged, so a refused file stores none of its lines.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(), before);
}

} // namespace

namespace {

// Month end and year end from the command line: carry the profit forward, close the months
// (empty ones too), export the year-end balances and open the next year with them.
class YearEndCliTest : public CliFixture {
protected:
    // Runs the words as 超级管理员 in the named account set.
    Run as(const QString &set, const QStringList &words) {
        return cli(asUser(QStringLiteral("超级管理员"), words, set));
    }
    // Writes the text as UTF-8 to the named file in the test directory, replacing any earlier
    // content.
    QString write(const QString &name, const QString &text) {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }
    static QString rowOf(const QString &csv, const QString &caption) {
        for (const QString &line : csv.split(QLatin1Char('\n'))) {
            if (line.startsWith(caption + QLatin1Char(',')))
                return line;
        }
        return {};
    }
};

TEST_F(YearEndCliTest, NextYearStartsFromBalancesNotFromLastYearsIncome) {
    const QString set = QStringLiteral("测试账套");
    // A sale of 550 debits the bank account 1002 and credits 5001.
    ASSERT_EQ(as(set, {QStringLiteral("import-vouchers"),
                       write(QStringLiteral("一月.csv"),
                             QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额\n"
                                            "2012-1-5,销售,1002,550,\n2012-1-5,销售,5001,,550\n"))})
                  .status,
              0);
    // With CSV format, the success message goes to stderr and the voucher's lines go to stdout.
    const Run carried = as(
        set, {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("carry-forward")});
    ASSERT_EQ(carried.status, 0) << carried.err;
    // The carried voucher is dated on the last day of January and numbered after the voucher
    // already there.
    EXPECT_TRUE(carried.err.startsWith(QStringLiteral("凭证生成成功: 2012-1-31 第 2 号")))
        << carried.err;
    // The CSV holds the voucher's lines alone, amounts as every report shows them.
    EXPECT_TRUE(carried.out.startsWith(QStringLiteral("摘要,科目编码,借方,贷方"))) << carried.out;
    // 5001 is debited 550.00, which empties the income account into the carried profit.
    EXPECT_TRUE(carried.out.contains(QStringLiteral("结转本期损益,5001,550.00,")));
    // A second carry-forward finds nothing left to move.
    EXPECT_TRUE(as(set, {QStringLiteral("carry-forward")})
                    .out.startsWith(QStringLiteral("本期没有需要结转的金额")));
    // Posting and auditing run in this order before any month is closed.
    for (const char *command : {"post-all", "audit-all"})
        ASSERT_EQ(as(set, {QString::fromUtf8(command)}).status, 0) << command;
    // Eleven closes take January through November; December stays open, as the export's warning
    // below confirms.
    for (int month = 1; month <= 11; ++month) // February to November hold no vouchers
        ASSERT_EQ(as(set, {QStringLiteral("close")}).status, 0) << month;

    const QString sheet = m_dir.path() + QStringLiteral("/年末数据.xlsx");
    const Run exported =
        as(set, {QStringLiteral("year-end-export"), QStringLiteral("--output"), sheet});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(exported.err.contains(QStringLiteral("12 月尚未结账")));

    // The next set is created for 2013 so the exported balances can open its year.
    createAccountSet(QStringLiteral("次年账套"), QStringLiteral("next"), 2013);
    const QString next = QStringLiteral("次年账套");
    const Run opened = as(next, {QStringLiteral("import-opening"), sheet});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, QStringLiteral("导入期初余额 2 行 (按列标题)\n")); // 1002 and 3103
    ASSERT_EQ(as(next, {QStringLiteral("import-vouchers"),
                        write(QStringLiteral("次年.csv"),
                              QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额\n"
                                             "2013-1-8,销售,1002,50,\n2013-1-8,销售,5001,,50\n"))})
                  .status,
              0);
    const Run income = as(next, {QStringLiteral("--format"), QStringLiteral("csv"),
                                 QStringLiteral("report"), QStringLiteral("income-statement"),
                                 QStringLiteral("--period"), QStringLiteral("1")});
    // Both amount cells show 50.00, so 2012's 550 is not counted as income of the new year.
    EXPECT_EQ(rowOf(income.out, QStringLiteral("一、营业收入")),
              QStringLiteral("一、营业收入,1,50.00,50.00,"));
    const Run balance = as(next, {QStringLiteral("report"), QStringLiteral("balance-sheet"),
                                  QStringLiteral("--period"), QStringLiteral("1")});
    // The balance sheet run fails with status 3, with the reason given in the stream message.
    EXPECT_EQ(balance.status, 3) << "profit of the year is not carried forward yet";

    // A sheet with a cell that is not an amount stores nothing.
    const Run refused = as(next, {QStringLiteral("import-opening"),
                                  write(QStringLiteral("坏.csv"),
                                        QStringLiteral("科目编码,资产编码,主项目编码,次项目编码,"
                                                       "借方合计,贷方合计,入库合计,出库合计\n"
                                                       "1001,,,,5,,,\n1122,,,,1.005,,,\n"))});
    // A refused opening sheet exits with status 1.
    EXPECT_EQ(refused.status, 1);
    // Header row 1 is followed by the valid 1001 row on row 2 and the 1.005 amount on row 3, so
    // the error names row 3.
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("第3行"))) << refused.err;
    // Even the valid 1001 row on row 2 is not saved, because the sheet is refused as a whole.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("没有保存任何期初余额")));
}

} // namespace
