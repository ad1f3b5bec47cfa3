// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/BankBooks.h"
#include "bank/BankStore.h"
#include "cli/CliFixture.h"
#include "exchange/CsvReader.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QStringEncoder>

namespace {

// The user that bank() passes through asUser for every bank command.
const QString kAdmin = QStringLiteral("超级管理员");

class BankCliTest : public CliFixture {
protected:
    // Each test starts from the two-month books in bankBooks. The statement is written as GB18030
    // bytes, so the import has to read that encoding.
    void SetUp() override {
        CliFixture::SetUp();
        bankBooks::books(*m_db);
        m_statement = writeTestFile(m_dir.path(), QStringLiteral("工行对账单.csv"),
                                    QStringEncoder("GB18030").encode(bankBooks::statementCsv()));
    }
    Run bank(const QStringList &words) { return cli(asUser(kAdmin, words)); }
    // Returns the key of the first line on the bank or book side of account 1002 that the
    // predicate accepts. If none does, it records a failure and returns an empty key, which the
    // later command then receives.
    QString keyOf(bool bankSide, const std::function<bool(const bank::Line &)> &which) {
        const auto all = bank::BankStore(*m_db, m_session).lines(QStringLiteral("1002"));
        for (const bank::Line &line : bankSide ? all.bank : all.book) {
            if (which(line))
                return line.key();
        }
        ADD_FAILURE() << "no such line";
        return {};
    }
    QString m_statement;
};

TEST_F(BankCliTest, ImportMatchAndReconcileFromTheCommandLine) {
    Run run = bank({QStringLiteral("bank-import"), m_statement, QStringLiteral("--account"),
                    QStringLiteral("1002")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The statement's titles are on its third row. Its nine dated lines are imported, and the 合计
    // totals row is not counted.
    EXPECT_TRUE(run.out.contains(QStringLiteral("标题行: 第 3 行"))) << run.out;
    EXPECT_TRUE(run.out.contains(QStringLiteral("导入对账单 9 行"))) << run.out;
    run = bank({QStringLiteral("bank-import"), m_statement, QStringLiteral("--account"),
                QStringLiteral("1002")});
    ASSERT_EQ(run.status, 0) << run.err;
    // A second import of the same file recognises all nine lines and adds none.
    EXPECT_TRUE(run.out.contains(QStringLiteral("导入对账单 0 行, 已有而未重复导入 9 行")))
        << run.out;

    run = bank({QStringLiteral("bank-match"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--auto")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Five pairs are matched automatically: 1-05, the 1001 cheque, both 800 freight payments and
    // the cash deposit. The 1-20 line stays unmatched because the books split it in two.
    EXPECT_TRUE(run.out.contains(QStringLiteral("自动对账 5 组"))) << run.out;

    // The 1-20 bank line of 5000 and the two book lines of 3000 (甲) and 2000 (乙) that make it up.
    const QString split = keyOf(true, [](const bank::Line &l) { return l.date.day() == 20; });
    const QString a = keyOf(false, [](const bank::Line &l) { return l.summary.endsWith(u'甲'); });
    const QString b = keyOf(false, [](const bank::Line &l) { return l.summary.endsWith(u'乙'); });
    run = bank({QStringLiteral("bank-match"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--bank"), split, QStringLiteral("--book"), a});
    // 5000 against 3000 alone is refused with status 1 and 合计不等. Giving both book keys,
    // comma-separated, makes 3000 + 2000 = 5000 and succeeds.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("合计不等"))) << run.err;
    run = bank({QStringLiteral("bank-match"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--bank"), split, QStringLiteral("--book"), a + u',' + b});
    ASSERT_EQ(run.status, 0) << run.err;

    const QString xlsx = m_dir.filePath(QStringLiteral("调节表.xlsx"));
    // Book balance at 1-31: 100000 + 20000 − 5000 − 800 − 800 + 5000 − 7000 + 4000 = 115400. The
    // bank's is the 118350 on its 1-31 line. Both sides adjust to 115350: 115400 − 50 fee, and
    // 118350 + 4000 deposit − 7000 cheque.
    run = bank({QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                QStringLiteral("--account"), QStringLiteral("1002"), QStringLiteral("--date"),
                QStringLiteral("2012-1-31"), QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.contains(QStringLiteral("企业账面余额,2012-1-31,,,\"115,400.00\"")))
        << run.out;
    EXPECT_TRUE(run.out.contains(QStringLiteral("银行对账单余额,2012-1-31,,,\"118,350.00\"")))
        << run.out;
    // The deposit in transit appears with its voucher as 1 月 7 号.
    EXPECT_TRUE(run.out.contains(QStringLiteral(",2012-1-31,存入现金,1 月 7 号,\"4,000.00\"")))
        << run.out;
    EXPECT_TRUE(run.err.contains(QStringLiteral("调节后余额相符: 115,350.00"))) << run.err;

    // The same report written to a workbook through --output is read back, and its first cell must
    // be the report title.
    run = bank({QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                QStringLiteral("--account"), QStringLiteral("1002"), QStringLiteral("--date"),
                QStringLiteral("2012-1-31"), QStringLiteral("--output"), xlsx});
    ASSERT_EQ(run.status, 0) << run.err;
    const SheetReadResult written = CsvReader::readAny(xlsx);
    ASSERT_TRUE(written.sheet) << written.error;
    EXPECT_EQ(written.sheet->cell(0, 0), QStringLiteral("银行存款余额调节表"));

    // Undo puts the lines back among the unmatched.
    run = bank({QStringLiteral("bank-match"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--undo-all")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Six groups are undone: the five automatic matches and the manual one.
    EXPECT_TRUE(run.out.contains(QStringLiteral("已取消对账 6 组"))) << run.out;
    run = bank({QStringLiteral("bank-match"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--unmatched"), QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Expects nine output lines beginning with B, the same number as the imported statement lines,
    // so no match survived the undo.
    EXPECT_EQ(run.out.count(QStringLiteral("\nB")), 9) << run.out;
}

TEST_F(BankCliTest, TheColumnsCanBeGivenAndAreRemembered) {
    const QString odd = writeTestFile(m_dir.path(), QStringLiteral("odd.csv"),
                                      QStringLiteral("日期,入账,出账,说明\n"
                                                     "2012-01-05,20000,,到账\n")
                                          .toUtf8());
    Run run = bank(
        {QStringLiteral("bank-import"), odd, QStringLiteral("--account"), QStringLiteral("1002")});
    // Without --columns the odd titles cannot be mapped, and the import fails with status 1.
    EXPECT_EQ(run.status, 1);
    run = bank({QStringLiteral("bank-import"), odd, QStringLiteral("--account"),
                QStringLiteral("1002"), QStringLiteral("--columns"),
                QStringLiteral("收入=入账,支出=出账,摘要=说明"), QStringLiteral("--dry-run")});
    // No title names an amount, so no header row is found: the titles stay unknown.
    EXPECT_EQ(run.status, 1) << run.out;

    // This file has a title naming an amount (交易金额), so a header row is found. "金额=" with no value
    // leaves that column out, which is why the printed mapping has no 金额.
    const QString named = writeTestFile(m_dir.path(), QStringLiteral("named.csv"),
                                        QStringLiteral("交易日期,入账金额,出账金额,交易金额,说明\n"
                                                       "2012-01-05,20000,,20000,到账\n")
                                            .toUtf8());
    run = bank({QStringLiteral("bank-import"), named, QStringLiteral("--account"),
                QStringLiteral("1002"), QStringLiteral("--columns"),
                QStringLiteral("金额=,收入=入账金额,支出=出账金额,摘要=说明")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("列: 日期=交易日期,摘要=说明,收入=入账金额,支出=出账金额")))
        << run.out;
    // The next import of the account takes the remembered columns.
    run = bank({QStringLiteral("bank-import"), named, QStringLiteral("--account"),
                QStringLiteral("1002")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.contains(QStringLiteral("收入=入账金额,支出=出账金额"))) << run.out;
    // The columns come from the account's stored mapping, and the single line already imported is
    // skipped.
    EXPECT_TRUE(run.out.contains(QStringLiteral("已有而未重复导入 1 行"))) << run.out;
}

TEST_F(BankCliTest, RefusesAnAccountThatIsNoBankAccount) {
    Run run = bank({QStringLiteral("bank-import"), m_statement, QStringLiteral("--account"),
                    QStringLiteral("1001")});
    // 1001 is not a bank-deposit account, so the import is refused with status 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("不是银行存款科目"))) << run.err;
    run = bank({QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                QStringLiteral("--account"), QStringLiteral("1002")});
    // The report for 1001 ends with status 2, apart from the 1 of a refused command and the 3 of
    // an unreconciled report.
    EXPECT_EQ(run.status, 2);
}

} // namespace

namespace {

// Two opening items come from the file and a third from --item, so 3 are entered.
TEST_F(BankCliTest, OpeningItemsEnteredAndImported) {
    const QString items = writeTestFile(m_dir.path(), QStringLiteral("期初.csv"),
                                        QStringLiteral("类别,日期,摘要,结算号,金额\n"
                                                       "企付银未付,2011-12-28,支票,0999,3000\n"
                                                       "银付企未付,2011-12-31,手续费,,20\n")
                                            .toUtf8());
    Run run =
        bank({QStringLiteral("bank-opening"), QStringLiteral("--account"), QStringLiteral("1002"),
              QStringLiteral("--balance"), QStringLiteral("102980"), QStringLiteral("--file"),
              items, QStringLiteral("--item"), QStringLiteral("企收银未收"),
              QStringLiteral("2011-12-31"), QStringLiteral("1000"), QStringLiteral("存入支票")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.contains(QStringLiteral("录入期初未达项 3 笔"))) << run.out;
    // Books 100,000 − 20 = 99,980 against the bank 102,980 + 1,000 − 3,000 = 100,980: the
    // bank's balance was typed 1,000 too high.
    run = bank({QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                QStringLiteral("--account"), QStringLiteral("1002"), QStringLiteral("--date"),
                QStringLiteral("2012-1-1")});
    // Status 3 marks a report that does not reconcile. The difference is printed on stderr.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(run.err.contains(QStringLiteral("差额 -1,000.00"))) << run.err;
    // With 101980 the bank side becomes 101980 + 1000 − 3000 = 99980, which equals the books.
    run = bank({QStringLiteral("bank-opening"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--balance"), QStringLiteral("101980")});
    ASSERT_EQ(run.status, 0) << run.err;
    run = bank({QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                QStringLiteral("--account"), QStringLiteral("1002"), QStringLiteral("--date"),
                QStringLiteral("2012-1-1")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.contains(QStringLiteral("调节后余额相符: 99,980.00"))) << run.err;
    run = bank({QStringLiteral("bank-opening"), QStringLiteral("--account"), QStringLiteral("1002"),
                QStringLiteral("--item"), QStringLiteral("未知"), QStringLiteral("2011-12-31"),
                QStringLiteral("1"), QStringLiteral("x")});
    // An item category the command does not know (未知) is refused with status 1.
    EXPECT_EQ(run.status, 1);
}

TEST_F(BankCliTest, TheDemoStatementReconcilesWithTheDemoBooks) {
    const QString statement = m_dir.filePath(QStringLiteral("demo.csv"));
    // Creates the 演示 account set with 1500 lines and writes a statement for it to statement. The
    // later commands select that set with --set.
    Run run = cli({QStringLiteral("demo"), QStringLiteral("--name"), QStringLiteral("演示"),
                   QStringLiteral("--lines"), QStringLiteral("1500"),
                   QStringLiteral("--bank-statement"), statement});
    ASSERT_EQ(run.status, 0) << run.err;
    const QStringList demo{QStringLiteral("--set"), QStringLiteral("演示"),
                           QStringLiteral("--user"), kAdmin};
    run = cli(demo + QStringList{QStringLiteral("bank-import"), statement,
                                 QStringLiteral("--account"), QStringLiteral("1002")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.isEmpty()) << run.err; // the balances follow line by line
    run = cli(demo + QStringList{QStringLiteral("bank-match"), QStringLiteral("--account"),
                                 QStringLiteral("1002"), QStringLiteral("--auto")});
    ASSERT_EQ(run.status, 0) << run.err;
    run = cli(demo + QStringList{QStringLiteral("report"), QStringLiteral("bank-reconciliation"),
                                 QStringLiteral("--account"), QStringLiteral("1002"),
                                 QStringLiteral("--date"), QStringLiteral("2012-12-31")});
    EXPECT_EQ(run.status, 0) << run.err;
    // After automatic matching, the demo books reconcile at the end of the year.
    EXPECT_TRUE(run.err.contains(QStringLiteral("调节后余额相符"))) << run.err;
    // The usual differences: interest and a charge the books lack, cheques and a deposit.
    EXPECT_TRUE(run.out.contains(QStringLiteral("利息收入"))) << run.out;
    EXPECT_TRUE(run.out.contains(QStringLiteral("手续费"))) << run.out;
    EXPECT_TRUE(run.out.contains(QStringLiteral("减: 企付银未付"))) << run.out;
    // The bank's tables are under the operation log's digests: the books verify.
    run = cli(demo + QStringList{QStringLiteral("bank-match"), QStringLiteral("--account"),
                                 QStringLiteral("1002"), QStringLiteral("--undo-auto")});
    ASSERT_EQ(run.status, 0) << run.err;
    // verify passes while the bank tables are unchanged after the undo.
    run = cli({QStringLiteral("--set"), QStringLiteral("演示"), QStringLiteral("verify")});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    {
        // Changes 银行流水 directly, outside the program. The block closes this connection before
        // verify runs again.
        Database books(m_directory->accountSetPath(QStringLiteral("演示")),
                       Database::OpenMode::Existing);
        books.exec(QStringLiteral("update 银行流水 set 支出=支出+1 where 摘要='手续费'"));
    }
    run = cli({QStringLiteral("--set"), QStringLiteral("演示"), QStringLiteral("verify")});
    // verify now fails with status 1 and names the changed table.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE((run.out + run.err).contains(QStringLiteral("银行流水"))) << run.out << run.err;
}

} // namespace
