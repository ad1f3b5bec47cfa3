// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "data/Database.h"
#include "exchange/CsvReader.h"

namespace {

class StatementChecksCliTest : public CliFixture {
protected:
    // A row of period 0 in 结账 is an opening balance; centsOf turns the amount into whole cents
    // before it is stored.
    void openingRow(const char *account, double debit, double credit) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计, 贷方合计) "
                                  "values (0,?,?,?)"),
                   {QString::fromUtf8(account), centsOf(debit), centsOf(credit)});
    }
    // Runs the checks report for period 1 as CSV, so the table on standard output can be parsed
    // cell by cell.
    Run checks() {
        return cli(
            asUser(QStringLiteral("超级管理员"),
                   {QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("report"),
                    QStringLiteral("checks"), QStringLiteral("--period"), QStringLiteral("1")}));
    }
};

TEST_F(StatementChecksCliTest, PrintsTheTableAndExitsThreeWhenACheckFails) {
    openingRow("1002", 1000, 0);
    openingRow("3001", 0, 1000);
    const Run agreeing = checks();
    EXPECT_EQ(agreeing.status, 0) << agreeing.err;
    EXPECT_TRUE(agreeing.err.isEmpty()) << agreeing.err;

    // 200 more on the debit side of 1405 with no matching credit raises assets to 1,200.00 against
    // 1,000.00 of liabilities and equity.
    openingRow("1405", 200, 0); // one side only
    const Run failing = checks();
    // Exit status 3 means the table was printed but at least one check failed.
    EXPECT_EQ(failing.status, 3) << failing.err;
    const Sheet table = CsvReader::parse(failing.out);
    // A header row and six check rows.
    ASSERT_EQ(table.rowCount(), 7);
    EXPECT_EQ(table.rows[0], (QStringList{QStringLiteral("检查项目"), QStringLiteral("金额一"),
                                          QStringLiteral("金额二"), QStringLiteral("结果")}));
    EXPECT_EQ(table.rows[1],
              (QStringList{QStringLiteral("资产总计(期末数) = 负债和所有者权益总计(期末数)"),
                           QStringLiteral("1,200.00"), QStringLiteral("1,000.00"),
                           QStringLiteral("不符")}));
    // The opening figures disagree too, because the extra row belongs to period 0.
    EXPECT_EQ(table.rows[2][3], QStringLiteral("不符")); // 年初数
    for (int row = 3; row < table.rowCount(); ++row)
        EXPECT_EQ(table.rows[row][3], QStringLiteral("相符")) << table.rows[row][0];
    EXPECT_TRUE(failing.err.startsWith(QStringLiteral("报表勾稽不符: 资产总计(期末数) 1,200.00")))
        << failing.err;
}

} // namespace
