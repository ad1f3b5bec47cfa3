// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"
#include "statements/MidYearBooks.h"

#include <QTextStream>

namespace {

// What `qorvan-cli report` prints for July of books that start in July.
class MidYearCliTest : public MidYearBooks {
protected:
    // Runs the real Cli on in-memory streams against the mid-year set, inserting words after
    // "report" and forcing CSV. It expects exit status 0, printing stderr if not, and returns
    // stdout.
    QString midYearReport(const QStringList &words) {
        QString in, out, err;
        QTextStream inStream(&in), outStream(&out), errStream(&err);
        const int status =
            Cli(inStream, outStream, errStream)
                .run(QStringList{QStringLiteral("--data-dir"), m_directory->root(),
                                 QStringLiteral("--set"), midYearSetName(),
                                 QStringLiteral("--user"), QStringLiteral("超级管理员"),
                                 QStringLiteral("report")} +
                     words + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
        // QTextStream buffers, so the strings hold the full output only after these flushes.
        outStream.flush();
        errStream.flush();
        EXPECT_EQ(status, 0) << err;
        return out;
    }
};

// July is the first month of these books. Each line gives the month column and then the
// year-to-date column: revenue is 1,000.00 for July and 51,000.00 for the year, so January to June
// add 50,000.00 from the opening balances.
TEST_F(MidYearCliTest, IncomeStatementAndOverviewOfJulyCountTheFirstHalfYear) {
    buildMidYearBooks(MidYearOpening::CarriedForward);
    const QString income = midYearReport(
        {QStringLiteral("income-statement"), QStringLiteral("--period"), QStringLiteral("7")});
    // Each line is searched with a leading newline so that it must start a row. In the CSV, cells
    // with commas are quoted and quotes inside are doubled.
    for (const char *line :
         {"一、营业收入,1,\"1,000.00\",\"51,000.00\",", "减:营业成本,2,600.00,\"30,600.00\",",
          "管理费用,13,200.00,\"5,200.00\",",
          "\"四、净利润(净亏损以\"\"-\"\"号填列)\",31,120.00,\"15,120.00\","})
        EXPECT_TRUE(income.contains(QLatin1Char('\n') + QString::fromUtf8(line))) << line << income;

    const QString overview = midYearReport(
        {QStringLiteral("overview"), QStringLiteral("--period"), QStringLiteral("7")});
    // 费用 for July is 280.00 while 管理费用 alone is 200.00, so it covers more than one expense
    // account; 1,000 − 600 − 280 = 120, and 51,000 − 30,600 − 5,280 = 15,120.
    EXPECT_TRUE(overview.startsWith(QStringLiteral("月份,收入,成本,费用,利润,货币资金\n"
                                                   "7 月,\"1,000.00\",600.00,280.00,120.00,"
                                                   "\"113,720.00\"\n"
                                                   "本年累计,\"51,000.00\",\"30,600.00\","
                                                   "\"5,280.00\",\"15,120.00\",\"113,720.00\"\n")))
        << overview;
}

} // namespace
