// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliFixture.h"
#include "exchange/XlsxReader.h"
#include "statements/FormBooks.h"

namespace {

class StatementFormCliTest : public CliFixture {
protected:
    // Runs a statement for period 2 as the super user; the options decide where and in which
    // layout it goes.
    Run formRun(const QString &statement, const QStringList &options) {
        return cli(asUser(QStringLiteral("超级管理员"),
                          QStringList{QStringLiteral("report"), statement,
                                      QStringLiteral("--period"), QStringLiteral("2")} +
                              options));
    }
};

TEST_F(StatementFormCliTest, FormGoesToAWorkbookInTheFormsColumnOrder) {
    // Fills the books with the figures these statements are checked against.
    formBooks::write(*m_db, m_session);
    const QString path = m_dir.filePath(QStringLiteral("现金流量表.xlsx"));
    const Run run = formRun(QStringLiteral("cash-flow-statement"),
                            {QStringLiteral("--form"), QStringLiteral("--output"), path});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString()); // the figures went to the file
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    const Sheet &sheet = *read.sheet;
    // Rows 0 to 2 hold the title, the form code and the company with its month; row 3 puts the
    // year-to-date column before the month's column, and row 5 is the first line of figures.
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("现金流量表"));
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("会小企03表"));
    EXPECT_EQ(sheet.cell(2, 0), QStringLiteral("编制单位: 测试公司"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("2012 年 2 月"));
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("本年累计金额"));
    EXPECT_EQ(sheet.cell(3, 3), QStringLiteral("本月金额"));
    EXPECT_EQ(sheet.cell(5, 0), QStringLiteral("销售产成品、商品、提供劳务收到的现金"));
    EXPECT_EQ(sheet.cell(5, 3), QStringLiteral("234.5"));
}

TEST_F(StatementFormCliTest, FormWithoutAPdfOrWorkbookFileIsAUsageError) {
    formBooks::write(*m_db, m_session);
    const QString csv = m_dir.filePath(QStringLiteral("利润表.csv"));
    // --form with no output file, and --form with a CSV file, must both be refused.
    const QList<QStringList> cases = {{QStringLiteral("--form")},
                                      {QStringLiteral("--form"), QStringLiteral("--output"), csv}};
    for (const QStringList &options : cases) {
        const Run run = formRun(QStringLiteral("income-statement"), options);
        // Exit status 2 marks a usage error, before any report is made.
        EXPECT_EQ(run.status, 2) << options.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("--form 须与 --output 同用")))
            << run.err.toStdString();
    }
    // The refusal comes before anything is written, so the CSV file is never created.
    EXPECT_FALSE(QFile::exists(csv));
}

} // namespace
