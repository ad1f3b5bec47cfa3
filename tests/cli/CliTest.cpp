// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramInfo.h"
#include "assets/Depreciation.h"
#include "cli/CliFixture.h"
#include "cli/DemoBooks.h"
#include "cli/VoucherImport.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "exchange/CsvReader.h"
#include "exchange/NumberTitles.h"
#include "exchange/WorkbookReader.h"
#include "exchange/XlsxWriter.h"
#include "ledgers/AccountSummary.h"
#include "ledgers/CashFlowDetail.h"
#include "ledgers/SummaryTable.h"
#include "support/TestBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Adds a writer for an import file and a count of stored voucher lines, read on the fixture's own
// connection.
class CliTest : public CliFixture {
protected:
    // Each call writes the same path as UTF-8, replacing what an earlier call wrote; the file
    // closes at return, before the path is used.
    QString writeCsv(const QString &text) {
        const QString path = m_dir.path() + QStringLiteral("/凭证.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }
    // Counts every voucher row, so a refused import can be shown to have stored nothing.
    int lines() { return m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(); }
};

// The first line is what packaging tools and scripts read: program name, blank, version.
TEST_F(CliTest, VersionIsTheBuildVersion) {
    // The sets command after --version does not run: stdout holds only the version line and stderr
    // stays empty.
    const Run run = cli({QStringLiteral("--version"), QStringLiteral("sets")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QStringLiteral("qorvan-cli %1\n").arg(programInfo::version()));
    EXPECT_TRUE(run.err.isEmpty());
}

// The command line's mistakes: each says what is wrong, with the usage status or a refusal.
TEST_F(CliTest, MistakesAreNamed) {
    const QString missing = m_dir.path() + QStringLiteral("/没有这个目录");
    // Each case gives the words, whether they carry their own data folder, the exit status and the
    // start of each stream; an empty expectation matches any output, since every text starts with
    // the empty one.
    const struct {
        const char *label;
        QStringList words; // without --data-dir when `raw`
        bool raw;
        int status;
        QString out; // starts with
        QString err; // starts with
    } cases[] = {
        {"short help", {QStringLiteral("-h")}, false, 0, QStringLiteral("用法: qorvan-cli"), {}},
        {"help after the command",
         {QStringLiteral("report"), QStringLiteral("-h")},
         false,
         0,
         QStringLiteral("用法: qorvan-cli"),
         {}},
        {"unknown set",
         asUser(QStringLiteral("超级管理员"), {QStringLiteral("post-all")}, QStringLiteral("无此")),
         false,
         1,
         {},
         QStringLiteral("没有账套“无此”\n")},
        {"unknown command",
         {QStringLiteral("frobnicate")},
         false,
         2,
         {},
         QStringLiteral("未知命令: frobnicate\n")},
        {"mistyped data folder",
         QStringList{QStringLiteral("--data-dir"), missing} +
             asUser(QStringLiteral("超级管理员"),
                    {QStringLiteral("report"), QStringLiteral("balance-sheet")}),
         true,
         1,
         {},
         QStringLiteral("数据目录“%1”中没有账套").arg(QDir::toNativeSeparators(missing))},
        {"mistyped data folder, listing",
         {QStringLiteral("--data-dir"), missing, QStringLiteral("sets")},
         true,
         1,
         {},
         QStringLiteral("数据目录“%1”中没有账套").arg(QDir::toNativeSeparators(missing))},
    };
    for (const auto &c : cases) {
        // Raw cases name a data folder that does not exist, which cli cannot do, since it puts the
        // fixture's folder in front.
        const Run run = c.raw ? cliRaw(c.words) : cli(c.words);
        EXPECT_EQ(run.status, c.status) << c.label;
        EXPECT_TRUE(run.out.startsWith(c.out)) << c.label << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << c.label << ": " << run.err.toStdString();
    }
    // A command that only reads leaves no folder behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The help lists what --where takes, from the lists the conditions are checked against.
TEST_F(CliTest, HelpListsTheFieldsAndComparisons) {
    // Each check finds a run of the help text in list order: the fields, the code fields, the
    // symbol comparisons, then the worded ones.
    const QString help = cli({QStringLiteral("--help")}).out;
    EXPECT_TRUE(help.contains(QStringLiteral("期间, 凭证编号, 入账日期, 凭证摘要, 科目编码")));
    EXPECT_TRUE(help.contains(QStringLiteral("科目编码, 资产编码, 主项目编码, 次项目编码")));
    EXPECT_TRUE(help.contains(QStringLiteral("= <> < > <= >=")));
    EXPECT_TRUE(help.contains(QStringLiteral("包含 起始于 结束于")));
}

TEST_F(CliTest, UsageLoginAndSets) {
    // No words at all, an unknown command, and a command without its login all exit with the usage
    // status 2.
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
    // --password-stdin takes the password from the input text; a wrong one exits 1 with the
    // message alone on stderr.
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
    // The same user logs in correctly, but audit-all is refused for lack of rights: status 1, not
    // the usage status.
    const Run refused = cli(QStringList{QStringLiteral("--password-stdin")} +
                                asUser(QStringLiteral("会计"), {QStringLiteral("audit-all")}),
                            QStringLiteral("秘密\n"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("权限不够\n"));

    // A database name that leaves the data folder through ../ makes create exit 1.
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

    // Four rows balancing in pairs; the quoted summary keeps its comma, and the first and last
    // rows carry flow codes.
    const QString good =
        writeCsv(QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,流量编码\n"
                                "2012-1-5,收款,1002,100,0,101\n"
                                "2012-1-5,收款,5001,0,100,\n"
                                "2012-1-6,\"付款, 现金\",5602,30,0,\n"
                                "2012-1-6,付款,1001,0,30,106\n"));
    const Run stored =
        cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), good}));
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    // Two vouchers from four rows; the one numbered 2 holds the line with the quoted summary.
    EXPECT_EQ(stored.out, QStringLiteral("导入凭证 2 张, 4 行\n"));
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证 where 凭证编号=2 and "
                                          "凭证摘要='付款, 现金'"))
                  .toInt(),
              1);
    // An empty flow column is stored as null, not as an empty text.
    EXPECT_TRUE(m_db->exists(
        QStringLiteral("select 1 from 凭证 where 科目编码='5001' and 流量编码 is null")));
}

// Codes are checked against the books as texts: a spreadsheet that turned the project "001"
// into 1 must not store a line for a project that does not exist.
TEST_F(CliTest, ImportRefusesCodesTheBooksDoNotHold) {
    // Each failing case below differs from these codes only as text: 1 and 01 for 001, lower-case
    // a1 for A1, and a flow 9999 the books lack.
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('001', '甲工程')"));
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A1', '货车')"));
    const QString header =
        QStringLiteral("入账日期,凭证摘要,科目编码,借方金额,贷方金额,主项目编码,次项目编码,"
                       "流量编码,资产编码\n");
    const struct {
        const char *line; // the debit line; the credit line is always right
        const char *error;
    } cases[] = {
        {"2012-1-5,收款,1002,100,0,1,,,", "第2行: 主项目“1”不存在"},
        {"2012-1-5,收款,1002,100,0,001,01,,", "第2行: 次项目“01”不存在"},
        {"2012-1-5,收款,1002,100,0,,,9999,", "第2行: 流量“9999”不存在"},
        {"2012-1-5,收款,1002,100,0,,,,a1", "第2行: 资产“a1”不存在"},
        {"2012-1-5,收款,1002,100,0,001,001,101,A1", nullptr},
    };
    for (const auto &c : cases) {
        const QString path = writeCsv(header + QString::fromUtf8(c.line) +
                                      QStringLiteral("\n2012-1-5,收款,5001,0,100,,,,\n"));
        const Run run =
            cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), path}));
        if (!c.error) {
            EXPECT_EQ(run.status, 0) << run.err.toStdString();
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.error))) << run.err.toStdString();
        EXPECT_EQ(lines(), 0) << c.line;
    }
    // The stored line keeps the codes exactly as written, with 001 as both main and sub project.
    EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 凭证 where 主项目编码='001' and "
                                            "次项目编码='001' and 资产编码='A1'")));
}

// A workbook read for the import keeps only the columns its header names; dates may carry a
// time of day; a workbook cut short says it is damaged.
TEST_F(CliTest, ImportFromAWorkbook) {
    Sheet sheet;
    sheet.addRow({"入账日期", "凭证摘要", "科目编码", "借方金额", "贷方金额"});
    sheet.addRow({"2012-1-5 10:30", "收款", "1002", "100.25", ""});
    sheet.addRow({"2012-1-5 10:30", "收款", "5001", "", "100.25"});
    // Every row, the header included, gets a cell in column 255 whose title is no import field, so
    // the reader must drop that column.
    for (int row = 0; row < sheet.rowCount(); ++row)
        sheet.setCell(row, 255, QStringLiteral("不相干"));
    const QString path = m_dir.path() + QStringLiteral("/凭证.xlsx");
    // An empty text means the workbook was written.
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());
    const SheetReadResult read = VoucherImport::readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    // The time of day is kept as read, and the row has four cells: neither the empty credit cell
    // at its end nor the far column remains.
    EXPECT_EQ(read.sheet->rows.value(1), (QStringList{"2012-1-5 10:30", "收款", "1002", "100.25"}));

    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = m_dir.path() + QStringLiteral("/断.xlsx");
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // Only the first half of the bytes, so the workbook is cut short.
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    const Run damaged =
        cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), cut}));
    EXPECT_EQ(damaged.status, 1);
    // A damaged file is refused with status 1 and one fixed message.
    EXPECT_EQ(damaged.err, QStringLiteral("文件已损坏或格式不对，无法读取\n"));

    const Run stored =
        cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), path}));
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    // Both lines are stored with the time of day dropped and the date padded to 2012-01-05.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证 where 入账日期='2012-01-05'"))
                  .toInt(),
              2);
}

TEST_F(CliTest, DemoBooksBalanceAndReportThroughTheStatements) {
    // Creates a new set through the command line, filled by the demo generator with 3000 voucher
    // lines.
    const Run demo = cli({QStringLiteral("demo"), QStringLiteral("--name"), QStringLiteral("演示"),
                          QStringLiteral("--lines"), QStringLiteral("3000"),
                          QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();
    // The new set is opened directly, outside the command line. The balance check groups vouchers
    // by number within a month, the first seven characters of the date such as 2012-03, and counts
    // a difference above 0.000001 as unbalanced.
    auto db = std::make_unique<Database>(m_directory->accountSetPath(QStringLiteral("演示")),
                                         Database::OpenMode::Existing);
    // Every voucher balances.
    EXPECT_FALSE(
        db->exists(QStringLiteral("select 1 from 凭证 group by 凭证编号, substr(入账日期, 1, 7) "
                                  "having abs(sum(借方金额) - sum(贷方金额)) > 0.000001")));
    // The demo closes each month up to 11, leaving month 12 open.
    EXPECT_EQ(db->scalar(QStringLiteral("select max(结账期间) from 结账")).toInt(), 11);

    // Shared prefix: the superuser on the demo set, CSV output, then the report name.
    const QStringList report = {QStringLiteral("--set"),    QStringLiteral("演示"),
                                QStringLiteral("--user"),   QStringLiteral("超级管理员"),
                                QStringLiteral("--format"), QStringLiteral("csv"),
                                QStringLiteral("report")};
    const Run balance = cli(report + QStringList{QStringLiteral("balance-sheet"),
                                                 QStringLiteral("--period"), QStringLiteral("11")});
    EXPECT_EQ(balance.status, 0) << balance.out.toStdString();
    // The verdict is a status line: on stderr, never a row of the CSV.
    EXPECT_TRUE(balance.err.endsWith(QStringLiteral("试算平衡\n")));
    EXPECT_FALSE(balance.out.contains(QStringLiteral("试算")));
    const Sheet csv = CsvReader::parse(balance.out);
    EXPECT_EQ(csv.rows.first().first(), QStringLiteral("资产"));
    // Period 13 lies outside 1 to 12, a usage error.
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
    // Titles and exactly one account row, since --code narrows the table to 1001.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.rows[0].first(), QStringLiteral("科目编码"));
    EXPECT_EQ(rows.rows[1].first(), QStringLiteral("1001"));
    EXPECT_EQ(rows.rows[1][2], QStringLiteral("20,000.00")); // the opening balance
    // Two --where conditions that apply together: only account 3103 lines in period 3 remain.
    const Run journal =
        cli(report + QStringList{QStringLiteral("journal"), QStringLiteral("--where"),
                                 QStringLiteral("科目编码"), QStringLiteral("起始于"),
                                 QStringLiteral("3103"), QStringLiteral("--where"),
                                 QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("3")});
    ASSERT_EQ(journal.status, 0) << journal.err.toStdString();
    const Sheet journalRows = CsvReader::parse(journal.out);
    EXPECT_EQ(journalRows.rowCount(), 3); // titles, then 3103 credited and debited by the transfer
    // An amount comparison whose value is not a plain number, here with words after it, is a usage
    // error.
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
    // The first row after the titles is the balance brought forward from before period 1.
    EXPECT_EQ(ledgerRows.rows[1][0], QStringLiteral("上期余额"));
    // Period 12, the month the demo leaves open, still reports.
    EXPECT_EQ(cli(report + QStringList{QStringLiteral("income-statement"),
                                       QStringLiteral("--period"), QStringLiteral("12")})
                  .status,
              0);
}

// The report commands on the test books filled with a small demo year.
class CliReportTest : public CliTest {
protected:
    // Fills the test books with a demo year and puts the session in period 12; the logic objects
    // these tests build directly use this session.
    void SetUp() override {
        CliTest::SetUp();
        DemoBooks(*m_db, m_session).fill(600, 5);
        m_session.currentPeriod = 12;
    }
    // The superuser login and CSV output, so stdout parses into rows to compare.
    Run report(const QStringList &words) {
        return cli(asUser(QStringLiteral("超级管理员"),
                          QStringList{QStringLiteral("--format"), QStringLiteral("csv"),
                                      QStringLiteral("report")} +
                              words));
    }
    // The window's titles and cells without column 0.
    template <typename Lines, typename Cell>
    static QList<QStringList> grid(const QStringList &titles, const Lines &lines, Cell cell) {
        // Column 0 is dropped from the titles and from every line; cell is called with each line
        // and each later column, so a member such as &SummaryTable::cellText must be a static
        // function, since no object is given.
        QList<QStringList> rows{titles.mid(1)};
        for (const auto &line : lines) {
            QStringList row;
            for (int column = 1; column < titles.size(); ++column)
                row << cell(line, column);
            rows << row;
        }
        return rows;
    }
    // Loads a period's lines, computes them only when asked, and ends with a totals row over all
    // lines; unlike grid, cellText also takes each line's index.
    QList<QStringList> depreciationGrid(int period, bool compute) {
        const Depreciation depreciation(*m_db, m_session);
        std::vector<Depreciation::Line> lines = depreciation.load(period);
        if (compute)
            depreciation.compute(lines, period);
        const QStringList titles = Depreciation::titles();
        QList<QStringList> rows{titles.mid(1)};
        for (int index = 0; index < int(lines.size()); ++index) {
            QStringList row;
            for (int column = 1; column < titles.size(); ++column)
                row << Depreciation::cellText(lines[size_t(index)], index, column);
            rows << row;
        }
        QStringList totals;
        for (int column = 1; column < Depreciation::titles().size(); ++column)
            totals << Depreciation::totalsCellText(Depreciation::totals(lines), column);
        rows << totals;
        return rows;
    }
};

TEST_F(CliReportTest, ReportsPrintTheLogicRowsAsTheWindowsShowThem) {
    // The same two conditions the summary-table case passes with --where, built for the direct
    // logic call.
    QueryConditions byAsset(QueryConditions::codeFields());
    byAsset.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), QStringLiteral("160")});
    byAsset.add({QStringLiteral("资产编码"), QStringLiteral("起始于"), QStringLiteral("000")});
    // One instance serves all three cash-flow cases.
    CashFlowDetail cashFlow(*m_db, m_session);
    // A receipt without its item: the demo's own cash lines without one are transfers.
    for (const auto &[account, debit, credit] :
         {std::tuple{"1002", 12345, 0}, std::tuple{"5001", 0, 12345}})
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                  "借方金额, 贷方金额, 附件, 制单编号) "
                                  "values (900, '2012-03-28', '收款', ?, ?, ?, 0, '001')"),
                   {QString::fromUtf8(account), debit, credit});
    // Each case pairs the command words with the rows the matching logic call gives, titles first.
    const struct {
        QStringList words;
        QList<QStringList> expected;
    } cases[] = {
        {{QStringLiteral("summary-table"), QStringLiteral("--from"), QStringLiteral("2"),
          QStringLiteral("--to"), QStringLiteral("4"), QStringLiteral("--where"),
          QStringLiteral("科目编码"), QStringLiteral("起始于"), QStringLiteral("160"),
          QStringLiteral("--where"), QStringLiteral("资产编码"), QStringLiteral("起始于"),
          QStringLiteral("000")},
         grid(SummaryTable::titles(), SummaryTable(*m_db, m_session).fill(byAsset, 2, 4).lines,
              &SummaryTable::cellText)},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-2-1"), QStringLiteral("--to-date"), QStringLiteral("2012-3-15"),
          QStringLiteral("--numbers"), QStringLiteral("2"), QStringLiteral("6")},
         grid(AccountSummary::titles(),
              AccountSummary(*m_db, m_session)
                  .fill(QDate(2012, 2, 1), QDate(2012, 3, 15), false,
                        AccountSummary::NumberRange{2, 6}),
              &AccountSummary::cellText)},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-01-01"), QStringLiteral("--to-date"), QStringLiteral("2012-12-31"),
          QStringLiteral("--all-levels")},
         grid(AccountSummary::titles(),
              AccountSummary(*m_db, m_session).fill(QDate(2012, 1, 1), QDate(2012, 12, 31), true),
              &AccountSummary::cellText)},
        {{QStringLiteral("cash-flow-detail"), QStringLiteral("--period"), QStringLiteral("3")},
         grid(CashFlowDetail::titles(), cashFlow.search(QString(), 3), &CashFlowDetail::cellText)},
        {{QStringLiteral("cash-flow-detail"), QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--item"), QStringLiteral("购建")},
         grid(CashFlowDetail::titles(), cashFlow.search(QStringLiteral("购建"), 3),
              &CashFlowDetail::cellText)},
        {{QStringLiteral("cash-flow-detail"), QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--unassigned")},
         grid(CashFlowDetail::titles(), cashFlow.unassigned(3), &CashFlowDetail::cellText)},
        // A closed month shows what was saved; the open month what "计算" gives.
        {{QStringLiteral("depreciation"), QStringLiteral("--period"), QStringLiteral("11")},
         depreciationGrid(11, false)},
        {{QStringLiteral("depreciation"), QStringLiteral("--period"), QStringLiteral("12")},
         depreciationGrid(12, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Run run = report(c.words);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The parsed CSV must equal the logic rows exactly, titles included.
        EXPECT_EQ(CsvReader::parse(run.out).rows, c.expected);
        EXPECT_GT(c.expected.size(), 2); // the case has rows to compare
    }

    // Figures the logic rows must hold, so the comparison above is not between two empties.
    const QList<QStringList> purchases = cases[4].expected;
    EXPECT_TRUE(std::any_of(purchases.begin(), purchases.end(), [](const QStringList &row) {
        return row[4] == QStringLiteral("购入货车") && row[6] == QStringLiteral("120,000.00");
    }));
    // The computed open period 12: the first asset line is 0001, and the last row holds the
    // totals.
    const QList<QStringList> open = cases[7].expected;
    EXPECT_EQ(open[1][0], QStringLiteral("0001"));
    EXPECT_EQ(open[1][11], QStringLiteral("760.00")); // (190000 − 38000 − 11 × 760) / (240 − 51)
    EXPECT_EQ(open.last()[0], QStringLiteral("合计"));

    // --output writes the same sheet.
    const QString path = m_dir.path() + QStringLiteral("/折旧表.xlsx");
    // --output, given before the command, sends the period 11 depreciation to a workbook instead
    // of stdout.
    const Run written = cli(
        asUser(QStringLiteral("超级管理员"),
               {QStringLiteral("--output"), path, QStringLiteral("report"),
                QStringLiteral("depreciation"), QStringLiteral("--period"), QStringLiteral("11")}));
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const SheetReadResult read = WorkbookReader::read(path);
    ASSERT_TRUE(read.sheet.has_value()) << read.error.toStdString();
    // One sheet row per expected row, titles and totals included.
    ASSERT_EQ(read.sheet->rowCount(), cases[6].expected.size());
    // Amounts and quantities are number cells: they read back as plain numbers.
    const QStringList titles = cases[6].expected.first();
    // Titles and empty cells read back as shown; a filled cell under a title that numberTitles
    // lists is parsed from its shown form and rewritten in plain form, as the workbook returns
    // number cells.
    const auto asRead = [&](int row, int column) {
        const QString shown = cases[6].expected[row][column];
        const bool number = row > 0 && !shown.isEmpty() && numberTitles().contains(titles[column]);
        return number ? formatting::plainNumber(*formatting::parseNumber(shown)) : shown;
    };
    for (int row = 0; row < read.sheet->rowCount(); ++row) {
        for (int column = 0; column < cases[6].expected[row].size(); ++column)
            EXPECT_EQ(read.sheet->cell(row, column), asRead(row, column));
    }
}

// Global options are taken before the command and after it, as people type them; --output
// takes its format from the file's extension.
TEST_F(CliReportTest, GlobalOptionsStandBeforeOrAfterTheCommand) {
    // Journal lines whose account starts with 1002; the run in the usual order gives the output
    // every ordering must reproduce.
    const QStringList journal{QStringLiteral("journal"), QStringLiteral("--where"),
                              QStringLiteral("科目编码"), QStringLiteral("起始于"),
                              QStringLiteral("1002")};
    const Run expected = report(journal);
    ASSERT_EQ(expected.status, 0) << expected.err.toStdString();
    // More than titles and one line, so an ordering cannot pass by matching a nearly empty output.
    ASSERT_GT(CsvReader::parse(expected.out).rowCount(), 2);
    const QString set = QStringLiteral("测试账套");
    const QString user = QStringLiteral("超级管理员");
    const QString dataDir = m_directory->root();
    const QString csvFile = m_dir.path() + QStringLiteral("/流水账.csv");
    const QString xlsxFile = m_dir.path() + QStringLiteral("/流水账.xlsx");
    const QStringList report{QStringLiteral("report")};
    const QStringList csv{QStringLiteral("--format"), QStringLiteral("csv")};
    const QStringList login{QStringLiteral("--set"), set, QStringLiteral("--user"), user};
    const QStringList data{QStringLiteral("--data-dir"), dataDir};
    // The words are complete, data folder included, and run raw; for failing cases, out holds the
    // start of the error.
    const struct {
        const char *what;
        QStringList words; // complete
        int status;
        QString out; // expected output, or the start of the error
    } cases[] = {
        {"all before", data + login + csv + report + journal, 0, expected.out},
        {"all after", report + journal + csv + login + data, 0, expected.out},
        {"mixed",
         QStringList{QStringLiteral("--set"), set} + report + csv + journal +
             QStringList{QStringLiteral("--user"), user} + data,
         0, expected.out},
        {"between report and its name", data + login + report + csv + journal, 0, expected.out},
        {"given twice", data + login + csv + report + journal + csv, 2,
         QStringLiteral("--format 重复")},
        {"a value missing", data + login + report + journal + QStringList{"--format"}, 2,
         QStringLiteral("--format 缺少取值")},
        {"an unknown format", data + login + report + journal + QStringList{"--format", "xml"}, 2,
         QStringLiteral("--format 只能是 table 或 csv")},
        {"an output of another kind",
         data + login + report + journal + QStringList{"--output", "流水账.txt"}, 2,
         QStringLiteral("--output 的文件须以 .xlsx 或 .csv 结尾")},
        {"csv into a file", data + report + journal + login + QStringList{"--output", csvFile}, 0,
         QString()},
        {"a workbook", data + login + QStringList{"--output", xlsxFile} + report + journal, 0,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Run run = cliRaw(c.words);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        // Success compares stdout whole: empty for the two file cases, which write their file
        // instead.
        if (c.status == 0)
            EXPECT_EQ(run.out, c.out);
        else
            EXPECT_TRUE(run.err.startsWith(c.out)) << run.err.toStdString();
    }

    QFile written(csvFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds three leading bytes, then exactly the text the CSV run printed.
    EXPECT_EQ(written.readAll(), "\xEF\xBB\xBF" + expected.out.toUtf8());
    // In the workbook codes stay text and amounts are numbers.
    const SheetReadResult read = WorkbookReader::read(xlsxFile);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet shown = CsvReader::parse(expected.out);
    ASSERT_EQ(read.sheet->rowCount(), shown.rowCount());
    // Column positions come from the shown titles; the CSV shows amounts with thousands
    // separators, while the workbook holds them as numbers.
    const int code = int(shown.rows.first().indexOf(QStringLiteral("科目编码")));
    const int debit = int(shown.rows.first().indexOf(QStringLiteral("借方")));
    for (int row = 1; row < shown.rowCount(); ++row) {
        EXPECT_EQ(read.sheet->cell(row, code), shown.cell(row, code));
        QString amount = shown.cell(row, debit);
        // With separators removed, amounts are compared by value: 1,234.50 becomes 1234.50 and
        // equals a cell read as 1234.5.
        amount.remove(QLatin1Char(','));
        EXPECT_EQ(read.sheet->cell(row, debit).toDouble(), amount.toDouble());
    }
}

// Every case must exit 2 with nothing on stdout and stderr starting with the reason; messages
// ending in a newline check the whole first line.
TEST_F(CliReportTest, ReportUsageErrorsExitTwoWithTheReason) {
    // The cases cover a missing --where, periods reversed or outside 1 to 12, a missing --to or
    // --period, an unknown field or comparison, a field this report refuses, bad or reversed
    // dates, a bad --numbers pair or count, --item with --unassigned, and an option the command
    // does not take.
    const struct {
        QStringList words;
        const char *message;
    } cases[] = {
        {{QStringLiteral("summary-table"), QStringLiteral("--from"), QStringLiteral("1"),
          QStringLiteral("--to"), QStringLiteral("3")},
         "没有查询条件，请用 --where 字段 比较符 值 添加至少一个条件"},
        {{QStringLiteral("summary-table"), QStringLiteral("--from"), QStringLiteral("3"),
          QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--where"),
          QStringLiteral("科目编码"), QStringLiteral("="), QStringLiteral("1002")},
         "--from 3 晚于 --to 1: 起始期间不能晚于截止期间\n"},
        {{QStringLiteral("balance-table"), QStringLiteral("--from"), QStringLiteral("13"),
          QStringLiteral("--to"), QStringLiteral("3")},
         "--from 应在 1 到 12 之间\n"},
        {{QStringLiteral("balance-table"), QStringLiteral("--from"), QStringLiteral("1")},
         "缺少 --to (1 到 12 之间的期间)\n"},
        {{QStringLiteral("balance-sheet")}, "缺少 --period (1 到 12 之间的期间)\n"},
        {{QStringLiteral("journal"), QStringLiteral("--where"), QStringLiteral("摘要"),
          QStringLiteral("包含"), QStringLiteral("x")},
         "--where 摘要 包含 x: 没有字段“摘要”. 可用的字段: 期间, 凭证编号, 入账日期, 凭证摘要, "},
        {{QStringLiteral("journal"), QStringLiteral("--where"), QStringLiteral("科目编码"),
          QStringLiteral("like"), QStringLiteral("1002")},
         "--where 科目编码 like 1002: “科目编码”不能用比较符“like”. 可用的比较符: = <> < > <= >= "
         "包含 起始于 结束于.\n"},
        {{QStringLiteral("summary-table"), QStringLiteral("--from"), QStringLiteral("1"),
          QStringLiteral("--to"), QStringLiteral("3"), QStringLiteral("--where"),
          QStringLiteral("凭证摘要"), QStringLiteral("="), QStringLiteral("x")},
         "--where 凭证摘要 = x: "},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-13-1"), QStringLiteral("--to-date"), QStringLiteral("2012-2-1")},
         "--from-date 和 --to-date 应为日期 (例如 2012-3-1), 且起始日期不晚于截止日期"},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-3-1"), QStringLiteral("--to-date"), QStringLiteral("2012-2-1")},
         "--from-date 和 --to-date 应为日期 (例如 2012-3-1), 且起始日期不晚于截止日期"},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-1-1"), QStringLiteral("--to-date"), QStringLiteral("2012-2-1"),
          QStringLiteral("--numbers"), QStringLiteral("5"), QStringLiteral("1")},
         "--numbers 需要两个凭证号 A B, 1 ≤ A ≤ B"},
        {{QStringLiteral("account-summary"), QStringLiteral("--from-date"),
          QStringLiteral("2012-1-1"), QStringLiteral("--to-date"), QStringLiteral("2012-2-1"),
          QStringLiteral("--numbers"), QStringLiteral("5")},
         "--numbers 需要 2 个取值"},
        {{QStringLiteral("cash-flow-detail"), QStringLiteral("--period"), QStringLiteral("13")},
         "--period 应在 1 到 12 之间"},
        {{QStringLiteral("cash-flow-detail"), QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--item"), QStringLiteral("101"), QStringLiteral("--unassigned")},
         "--item 和 --unassigned 不能同时使用"},
        {{QStringLiteral("depreciation")}, "缺少 --period (1 到 12 之间的期间)\n"},
        {{QStringLiteral("depreciation"), QStringLiteral("--period"), QStringLiteral("3"),
          QStringLiteral("--search"), QStringLiteral("车")},
         "无法识别: --search 车"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const Run run = report(c.words);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
