// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "cli/CliVerify.h"
#include "data/ChainWitness.h"
#include "exchange/CsvReader.h"
#include "exchange/XlsxWriter.h"
#include "support/DamagedFile.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>

namespace {

// kGood is one voucher of two balanced lines: 100 debit to 1002 and 100 credit to 5001. Rows built
// from it are rows 2 and 3 after the header.
const char *const kHeader = "入账日期,凭证编号,凭证摘要,科目编码,借方金额,贷方金额\n";
const char *const kGood = "2012-1-5,1,收款,1002,100,\n"
                          "2012-1-5,1,收款,5001,,100\n";

// Produces the GB18030 and UTF-16LE files of the same text that the encoding cases need.
QByteArray encoded(const char *encoding, const QString &text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}
// The bytes stay as written, so escapes in the literals that are not valid UTF-8 reach the file
// unchanged.
QByteArray utf8(const char *text) {
    return QByteArray(text);
}

class ImportFilesTest : public CliFixture {
protected:
    QString writeFile(const QString &name, const QByteArray &bytes) {
        return writeTestFile(m_dir.path(), name, bytes);
    }
    // The account set defaults to 测试账套. JournalWrittenForImportGoesBackIn passes fresh sets to
    // import into.
    Run importVouchers(const QString &path, const QString &set = QStringLiteral("测试账套")) {
        return cli(
            asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-vouchers"), path}, set));
    }
    // Counts rows in 凭证, one per voucher line, across every voucher.
    int lines() { return m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(); }
};

// Files as Windows programs write them are read; files that are no text, or texts that are
// no text of the books, are refused with their row and nothing is stored.
TEST_F(ImportFilesTest, EncodingsAreReadAndBadTextsRefusedWithTheirRow) {
    const QString header = QString::fromUtf8(kHeader);
    const QString good = header + QString::fromUtf8(kGood);
    const struct {
        const char *label;
        QByteArray bytes;
        // Refusal messages name rows counting the title row as row 1.
        const char *error; // the first line of the refusal; nullptr: stored
    } cases[] = {
        {"UTF-8", good.toUtf8(), nullptr},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + good.toUtf8(), nullptr},
        {"GBK, as Excel on Chinese Windows saves CSV", encoded("GB18030", good), nullptr},
        {"UTF-16 with byte-order mark", encoded("UTF-16LE", QChar(0xFEFF) + good), nullptr},
        {"CRLF line ends", good.toUtf8().replace("\n", "\r\n"), nullptr},
        {"one number, two dates of the month",
         utf8(kHeader) + "2012-1-5,1,收款,1002,100,\n2012-1-20,1,收款,5001,,100\n",
         "第3行: 凭证编号“1”与第2行相同, 但入账日期不同 (2012-1-5 与 2012-1-20)"},
        {"NUL in a text",
         utf8(kHeader) + "2012-1-5,1,收" + QByteArray(1, '\0') + "款,1002,100,\n" + kGood,
         "第2行含有空字符(NUL)，这不是文本文件，无法导入"},
        {"escape character",
         utf8(kHeader) + "2012-1-5,1,收\x1b款,1002,100,\n2012-1-5,1,收款,5001,,100\n",
         "第2行: “凭证摘要”含有控制字符 U+001B"},
        {"DEL in a code",
         utf8(kHeader) + "2012-1-5,1,收款,1002,100,\n2012-1-5,1,收款,5001\x7f,,100\n",
         "第3行: “科目编码”含有控制字符 U+007F"},
        {"bytes neither UTF-8 nor GB18030",
         encoded("GB18030", header) +
             "2012-1-5,1,\xca\xd5\xbf\xee,1002,100,\n2012-1-5,1,\x80,5001,,100\n",
         "第3行的文字既不是 UTF-8 也不是 GB18030 (GBK) 编码，无法导入"},
        {"marked UTF-8 but is not",
         "\xEF\xBB\xBF" + utf8(kHeader) + "2012-1-5,1,\xca\xd5\xbf\xee,1002,100,\n",
         "第2行的文字既不是 UTF-8 也不是 GB18030 (GBK) 编码，无法导入"},
        {"cell over Excel's length limit",
         utf8(kHeader) + "2012-1-5,1,\"" + QByteArray(40000, 'a') + "\",1002,100,\n" + kGood,
         "第2行有超过 32767 个字符的单元格，无法导入"},
    };
    // Every case uses the same account set. Stored cases are therefore emptied afterwards, so the
    // next case starts with no lines and can reuse voucher number 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const Run run = importVouchers(writeFile(QStringLiteral("凭证.csv"), c.bytes));
        if (!c.error) {
            EXPECT_EQ(run.status, 0) << run.err;
            // The date must come back as 2012-01-05 whatever the encoding. Both lines must carry
            // the decoded summary 收款, which proves the text was read, not just accepted.
            EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证 where 凭证摘要='收款' "
                                                  "and 入账日期='2012-01-05'")),
                      2);
            m_db->exec(QStringLiteral("delete from 凭证"));
            continue;
        }
        EXPECT_EQ(run.status, 1);
        // Only the first line of stderr is compared, since the refusal goes on after it.
        EXPECT_EQ(run.err.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.error));
        // Even in cases where row 2 is sound and only row 3 fails, nothing is stored.
        EXPECT_EQ(lines(), 0);
    }
}

// A workbook's texts enter the books through the same checks as a CSV file's.
TEST_F(ImportFilesTest, WorkbookTextsAreCheckedToo) {
    Sheet sheet;
    sheet.addRow({"入账日期", "凭证编号", "凭证摘要", "科目编码", "借方金额", "贷方金额"});
    // QChar(1) puts a control character inside the summary cell. The refusal must name it as
    // U+0001 and row 2, as for a CSV file.
    sheet.addRow({"2012-1-5", "1", QStringLiteral("收") + QChar(1) + QStringLiteral("款"), "1002",
                  "100", ""});
    sheet.addRow({"2012-1-5", "1", "收款", "5001", "", "100"});
    const QString path = m_dir.path() + QStringLiteral("/凭证.xlsx");
    // XlsxWriter::write returns an empty string on success.
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());
    const Run run = importVouchers(path);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("第2行: “凭证摘要”含有控制字符 U+0001")))
        << run.err;
    EXPECT_EQ(lines(), 0);
}

// An endless or huge file is refused at once with bounded memory, never a crash.
TEST_F(ImportFilesTest, EndlessAndHugeFilesAreRefused) {
    const QString zero = m_dir.path() + QStringLiteral("/零.csv");
    // The link makes the file an endless stream of zero bytes. The refusal must come at row 1 from
    // the NUL check, before any attempt to read to the end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const Run endless = importVouchers(zero);
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, QStringLiteral("第1行含有空字符(NUL)，这不是文本文件，无法导入\n"));

    // Past the workbook readers' size limit; sparse, so the test writes nothing.
    const QString huge = m_dir.path() + QStringLiteral("/大.csv");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing sets the length to 300 MiB without writing data. The refusal must rest on the size
    // alone, before any row is read.
    ASSERT_TRUE(file.resize(300ll * 1024 * 1024));
    file.close();
    const Run tooLarge = importVouchers(huge);
    EXPECT_EQ(tooLarge.status, 1);
    EXPECT_EQ(tooLarge.err, QStringLiteral("文件过大，无法导入\n"));
    // Neither refusal stores anything.
    EXPECT_EQ(lines(), 0);
}

// The journal written for import goes back into other books line for line.
TEST_F(ImportFilesTest, JournalWrittenForImportGoesBackIn) {
    // The source covers what a round trip could lose: flow items, attachment counts and an invoice
    // number, negative amounts, a summary with a comma and doubled quotes, and a summary spanning
    // two lines. It holds three vouchers with six lines in all.
    const QString source =
        writeFile(QStringLiteral("原.csv"),
                  utf8("入账日期,凭证编号,凭证摘要,科目编码,借方金额,贷方金额,流量编码,附件,发票\n"
                       "2012-1-5,1,收款,1002,1234.56,,101,2,\n"
                       "2012-1-5,1,收款,5001,,1234.56,,2,NO.001\n"
                       "2012-1-9,2,\"付款, \"\"现金\"\"\",5602,-30,,,,\n"
                       "2012-1-9,2,\"付款, \"\"现金\"\"\",1001,,-30,106,,\n"
                       "2012-1-31,3,\"多行\n摘要\",5602,0.01,,,,\n"
                       "2012-1-31,3,\"多行\n摘要\",1001,,0.01,106,,\n"));
    ASSERT_EQ(importVouchers(source).status, 0);
    const QStringList journal = {QStringLiteral("--format"), QStringLiteral("csv"),
                                 QStringLiteral("report"),   QStringLiteral("journal"),
                                 QStringLiteral("--where"),  QStringLiteral("期间"),
                                 QStringLiteral("="),        QStringLiteral("1")};
    // This period-1 journal in CSV is the reference each copy's journal must equal exactly.
    const Run original = cli(asUser(QStringLiteral("超级管理员"), journal));
    ASSERT_EQ(original.status, 0);
    // The reference must parse as seven CSV rows, so the multi-line summary did not split a
    // record.
    ASSERT_EQ(CsvReader::parse(original.out).rowCount(), 7);

    for (const char *format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format);
        const QString exported = m_dir.path() + QStringLiteral("/导出.") + QLatin1String(format);
        // mid(2) drops the --format csv pair. The two exports then differ only in the output
        // path's suffix.
        const Run written =
            cli(asUser(QStringLiteral("超级管理员"),
                       journal.mid(2) + QStringList{QStringLiteral("--for-import"),
                                                    QStringLiteral("--output"), exported}));
        ASSERT_EQ(written.status, 0) << written.err;
        // Each format gets its own new account set. Both copies start empty and number their
        // vouchers from 1, as the source did.
        const QString set = QStringLiteral("次账套") + QLatin1String(format);
        createAccountSet(set, QStringLiteral("second") + QLatin1String(format));
        const Run imported = importVouchers(exported, set);
        ASSERT_EQ(imported.status, 0) << imported.err;
        // The export must carry all three vouchers and six lines.
        EXPECT_EQ(imported.out, QStringLiteral("导入凭证 3 张, 6 行\n"));
        const Run copy = cli(asUser(QStringLiteral("超级管理员"), journal, set));
        // Each copy's journal, taken with the same options, must equal the reference output.
        EXPECT_EQ(copy.out, original.out);
    }
    // Only the journal has the import layout.
    EXPECT_EQ(
        cli(asUser(QStringLiteral("超级管理员"),
                   {QStringLiteral("report"), QStringLiteral("detail-ledger"),
                    QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                    QStringLiteral("1"), QStringLiteral("--where"), QStringLiteral("科目编码"),
                    QStringLiteral("="), QStringLiteral("1001"), QStringLiteral("--for-import")}))
            .status,
        2);
}

// A comma inside an amount is taken only as a thousands separator: "1,50" is refused with its
// row, never stored as 150.
TEST_F(ImportFilesTest, AmountsTakeCommasOnlyAsThousandsSeparators) {
    const struct {
        const char *label;
        const char *debit; // as the CSV file holds it, quoted where it has a comma
        const char *error; // the first line of the refusal; nullptr: stored
    } cases[] = {
        {"grouped", "\"1,234.50\"", nullptr},
        {"decimal comma", "\"1,50\"",
         "第3行: 借方金额“1,50”: 金额的千位分隔符位置不对 (应如 1,234,567.89)"},
        {"commas anywhere", "\"1,2,3\"",
         "第3行: 借方金额“1,2,3”: 金额的千位分隔符位置不对 (应如 1,234,567.89)"},
        {"blank as separator", "1 234.50", "第3行: 借方金额“1 234.50”: 金额中间不能有空格"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Row 2 credits 1234.50 to 5001 and row 3 holds the case's debit to 1002. Only the grouped
        // case balances, and every refusal names row 3.
        const QByteArray rows = utf8(kHeader) + "2012-1-5,1,收款,5001,,1234.50\n" +
                                "2012-1-5,1,收款,1002," + c.debit + ",\n";
        const Run run = importVouchers(writeFile(QStringLiteral("凭证.csv"), rows));
        if (!c.error) {
            ASSERT_EQ(run.status, 0) << run.err;
            // 1,234.50 is stored as 123450, so amounts are kept in hundredths.
            EXPECT_EQ(
                m_db->scalar(QStringLiteral("select 借方金额 from 凭证 where 科目编码='1002'")),
                123450);
            // Emptying 凭证 lets the next case reuse voucher number 1.
            m_db->exec(QStringLiteral("delete from 凭证"));
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.error));
        EXPECT_EQ(lines(), 0);
    }
}

// The opening balances are all or nothing: a misplaced comma in one row stores none of them.
TEST_F(ImportFilesTest, OpeningBalanceWithMisplacedCommaStoresNothing) {
    const char *const header = "科目编码,资产编码,主项目编码,次项目编码,"
                               "借方合计,贷方合计,入库合计,出库合计\n";
    const struct {
        const char *row;
        const char *error;
    } cases[] = {
        {"1122,,,,\"1,50\",,,",
         "第3行的借方合计“1,50”: 金额的千位分隔符位置不对 (应如 1,234,567.89)"},
        {"1405,,,,\"1,234.50\",,\"2,5\",", "第3行的入库合计“2,5”不是数值"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const QString path =
            writeFile(QStringLiteral("期初.csv"), utf8(header) + "1001,,,,5,,,\n" + c.row + "\n");
        const Run run =
            cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("import-opening"), path}));
        EXPECT_EQ(run.status, 1);
        // The error line and the closing line are the whole of stderr.
        EXPECT_EQ(run.err, QString::fromUtf8(c.error) +
                               QStringLiteral("\n导入失败, 没有保存任何期初余额\n"));
        // Checking 结账 for period 0 shows that the sound row 2 was not stored either.
        EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 结账 where 结账期间=0")), 0);
    }
}

TEST_F(ImportFilesTest, VerifyNamesDamageWithoutLoggingIn) {
    // Without asUser, verify must still report the books sound. It follows that report with the
    // line CliVerify::headLine makes from the current log head.
    const Run sound =
        cli({QStringLiteral("--set"), QStringLiteral("测试账套"), QStringLiteral("verify")});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out,
              QStringLiteral("账套完好\n") + CliVerify::headLine(OperationLog::head(*m_db)) + '\n');

    const QString source = writeFile(QStringLiteral("原.csv"), utf8(kHeader) + kGood);
    ASSERT_EQ(importVouchers(source).status, 0);
    // The fixture's connection is released before overwriteIndexPage alters the database file on
    // disk.
    m_db.reset();
    overwriteIndexPage(m_session.databasePath, QStringLiteral("凭证"));
    const Run damaged =
        cli({QStringLiteral("verify"), QStringLiteral("--set"), QStringLiteral("测试账套")});
    EXPECT_EQ(damaged.status, 1);
    // The message names the file by its native path, as QDir::toNativeSeparators gives it.
    EXPECT_TRUE(damaged.err.startsWith(QStringLiteral("账套文件 %1 已损坏:")
                                           .arg(QDir::toNativeSeparators(m_session.databasePath))))
        << damaged.err;
    // A damaged file prints nothing to stdout; the sound-books report in particular is absent.
    EXPECT_TRUE(damaged.out.isEmpty());

    // verify without --set ends with status 2. A set that is not in the list gets status 1 and
    // names it.
    EXPECT_EQ(cli({QStringLiteral("verify")}).status, 2);
    const Run unknown =
        cli({QStringLiteral("--set"), QStringLiteral("没有"), QStringLiteral("verify")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, QStringLiteral("没有账套“没有”\n"));
}

TEST_F(ImportFilesTest, VerifyNamesChangesMadeBehindTheProgram) {
    const QString source = writeFile(QStringLiteral("原.csv"), utf8(kHeader) + kGood);
    ASSERT_EQ(importVouchers(source).status, 0);
    // Posting happens before the changes, so the amount change below hits a posted voucher.
    ASSERT_EQ(cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("post-all")})).status, 0);
    const QStringList verify{QStringLiteral("--set"), QStringLiteral("测试账套"),
                             QStringLiteral("verify")};
    const Run sound = cli(verify);
    ASSERT_EQ(sound.status, 0) << sound.err;
    // The log head is captured before the tampering; ChainWitness::mismatch builds the expected
    // report from it.
    const OperationLogHead seen = OperationLog::head(*m_db);

    // Three changes are made outside the program. A posted amount is altered, the oldest entry in
    // the books' log is deleted, and every 对象 in m_index's 操作日志 is rewritten.
    m_db->exec(QStringLiteral("update 凭证 set 借方金额=20000 where 科目编码='1002'"));
    m_db->exec(
        QStringLiteral("delete from 操作日志 where rowid=(select min(rowid) from 操作日志)"));
    m_index->exec(QStringLiteral("update 操作日志 set 对象='别的账套'"));
    const Run changed = cli(verify);
    EXPECT_EQ(changed.status, 1);
    // The expected stderr lists the findings in this order. First the gap before entry 1, then the
    // altered voucher, then the chain mismatch. After those come the changed entry in the list of
    // account sets and the current head line.
    EXPECT_EQ(changed.err, QStringLiteral("操作日志在第 1 条前缺少记录\n"
                                          "凭证 1 月 1 号记账后被改动\n") +
                               ChainWitness::mismatch(seen, true) +
                               QStringLiteral("\n账套列表: 第 1 条操作日志被改动\n") +
                               CliVerify::headLine(OperationLog::head(*m_db)) + '\n');
}

TEST_F(ImportFilesTest, OperationLogReportFiltersEntries) {
    const QString source = writeFile(QStringLiteral("原.csv"), utf8(kHeader) + kGood);
    ASSERT_EQ(importVouchers(source).status, 0);
    ASSERT_EQ(cli(asUser(QStringLiteral("超级管理员"), {QStringLiteral("post-all")})).status, 0);
    // Runs the operation-log report as CSV and drops the title line. It keeps the fourth
    // comma-separated field of each remaining line, which is the action.
    const auto report = [&](const QStringList &options) {
        const Run run =
            cli(asUser(QStringLiteral("超级管理员"),
                       QStringList{QStringLiteral("report"), QStringLiteral("operation-log"),
                                   QStringLiteral("--format"), QStringLiteral("csv")} +
                           options));
        EXPECT_EQ(run.status, 0) << run.err;
        QStringList actions;
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
            actions << line.section(QLatin1Char(','), 3, 3);
        return actions;
    };
    // Each imported voucher is saved as the voucher window saves it, then the import noted.
    EXPECT_EQ(report({}), (QStringList{"创建账套", "保存凭证", "导入凭证", "批量记账"}));
    EXPECT_EQ(report({QStringLiteral("--voucher"), QStringLiteral("1")}),
              (QStringList{"保存凭证"}));
    // --action 记账 matches 批量记账, so the action filter matches part of the name.
    EXPECT_EQ(report({QStringLiteral("--action"), QStringLiteral("记账")}),
              QStringList{"批量记账"});
    EXPECT_EQ(report({QStringLiteral("--operator"), QStringLiteral("别人")}), QStringList());
    // No entry falls in this range; every entry in these books was made after it.
    EXPECT_EQ(report({QStringLiteral("--from-date"), QStringLiteral("2000-1-1"),
                      QStringLiteral("--to-date"), QStringLiteral("2000-1-2")}),
              QStringList());

    // The company name lives in the list of account sets; its change is logged in the books.
    const Run renamed = cli(asUser(QStringLiteral("超级管理员"),
                                   {QStringLiteral("company"), QStringLiteral("新名称")}));
    EXPECT_EQ(renamed.out, QStringLiteral("单位名称更新成功\n"));
    // The rename appears in the books' own log as 修改单位名称, found through the partial match 单位.
    EXPECT_EQ(report({QStringLiteral("--action"), QStringLiteral("单位")}),
              QStringList{"修改单位名称"});
    // The list's own log: the creation of the books.
    const Run listLog = cli({QStringLiteral("--format"), QStringLiteral("csv"),
                             QStringLiteral("sets"), QStringLiteral("--log")});
    EXPECT_EQ(listLog.status, 0) << listLog.err;
    const QStringList lines = listLog.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines are expected: the CSV title and one entry. The rename is not among them.
    ASSERT_EQ(lines.size(), 2) << listLog.out.toStdString();
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral(",创建账套,测试账套,\"数据库名称 test, 单位名称 测试公司")))
        << lines[1].toStdString();
}

} // namespace
