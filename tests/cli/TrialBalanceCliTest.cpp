// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "data/Formatting.h"
#include "exchange/CsvReader.h"
#include "exchange/WorkbookReader.h"
#include "support/MonthBooks.h"

namespace {

class TrialBalanceCliTest : public CliFixture {
protected:
    // Period 0 rows in 结账 are the opening balances, stored in cents.
    void addOpeningRow(const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (0,?,?,?)"),
                   {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    // Trial balance for period 1 alone, as CSV, so the rows can be compared cell by cell.
    Run trialBalance() {
        return cli(
            asUser(QStringLiteral("超级管理员"),
                   {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("report"),
                    QStringLiteral("trial-balance"), QStringLiteral("--from"), QStringLiteral("1"),
                    QStringLiteral("--to"), QStringLiteral("1")}));
    }
};

TEST_F(TrialBalanceCliTest, PrintsTheTableWithItsTotalAndExitsWith3WhenOutOfBalance) {
    // Openings of 1,000 and 500 on the debit side meet 1,500 on the credit side, and the month's
    // 100 is posted on both sides, so the books balance.
    addOpeningRow("1002", 1000, 0);
    addOpeningRow("1601", 500, 0);
    addOpeningRow("3001", 0, 1500);
    monthBooks::line(*m_db, 1, 1, "5602", 100, 0); // the month's depreciation
    monthBooks::line(*m_db, 1, 1, "1602", 0, 100);

    const Run balanced = trialBalance();
    ASSERT_EQ(balanced.status, 0) << balanced.err;
    EXPECT_EQ(balanced.err, QStringLiteral("试算平衡\n"));
    const Sheet rows = CsvReader::parse(balanced.out);
    ASSERT_GT(rows.rowCount(), 2);
    EXPECT_EQ(rows.rows.first(), (QStringList{"科目编码", "科目名称", "期初借方", "期初贷方",
                                              "本期借方", "本期贷方", "期末借方", "期末贷方"}));
    // The totals are 1,500.00 of opening balance on each side, plus 100.00 moved in the month,
    // giving 1,600.00 at the close on each side.
    EXPECT_EQ(rows.rows.last(), (QStringList{"合计", "", "1,500.00", "1,500.00", "100.00", "100.00",
                                             "1,600.00", "1,600.00"}));
    const auto depreciation =
        std::find_if(rows.rows.cbegin(), rows.rows.cend(),
                     [](const QStringList &row) { return row.first() == QStringLiteral("1602"); });
    ASSERT_NE(depreciation, rows.rows.cend());
    // 1602 has no opening balance, so both opening cells stay blank; the period shows 0.00 of
    // debit and 100.00 of credit, and only the credit side has a closing balance.
    EXPECT_EQ(*depreciation,
              (QStringList{"1602", "累计折旧", "", "", "0.00", "100.00", "", "100.00"}));

    // The workbook holds the amounts as numbers, so Excel adds them up.
    const QString path = m_dir.path() + QStringLiteral("/试算平衡表.xlsx");
    // The same trial balance written to a workbook with --output instead of printed.
    const Run written =
        cli(asUser(QStringLiteral("超级管理员"),
                   {QStringLiteral("--output"), path, QStringLiteral("report"),
                    QStringLiteral("trial-balance"), QStringLiteral("--from"), QStringLiteral("1"),
                    QStringLiteral("--to"), QStringLiteral("1")}));
    ASSERT_EQ(written.status, 0) << written.err;
    const SheetReadResult read = WorkbookReader::read(path);
    ASSERT_TRUE(read.sheet.has_value()) << read.error;
    const int last = read.sheet->rowCount() - 1;
    EXPECT_EQ(read.sheet->cell(last, 0), QStringLiteral("合计"));
    // Column 6 is the closing debit, compared with the plain number 1600 rather than the text
    // "1,600.00".
    EXPECT_EQ(read.sheet->cell(last, 6), formatting::plainNumber(1600));

    // An opening debit of 50 with nothing against it puts both the opening and the closing
    // balances 50.00 out.
    addOpeningRow("1122", 50, 0);
    const Run out = trialBalance();
    EXPECT_EQ(out.status, 3);
    EXPECT_EQ(out.err, QStringLiteral("试算不平衡: 期初余额借方比贷方多 50.00; "
                                      "期末余额借方比贷方多 50.00\n"));
    // The verdict goes only to standard error, never into the table on standard output.
    EXPECT_FALSE(out.out.contains(QStringLiteral("试算")));
}

} // namespace
