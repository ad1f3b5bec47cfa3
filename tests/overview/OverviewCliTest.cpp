// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"
#include "overview/OverviewBooks.h"

#include <QImage>
#include <QTextStream>

namespace {

// Runs the overview command of the CLI against the 年中账套 books that buildBooks creates.
class OverviewCliTest : public OverviewBooks {
protected:
    struct Run {
        int status;
        QString out;
        QString err;
    };
    // Like the mid-year helper, but the format and output are left to words, and the status is
    // returned rather than checked, so tests can expect failures.
    Run overview(const QStringList &words) {
        QString in, out, err;
        QTextStream inStream(&in), outStream(&out), errStream(&err);
        const int status =
            Cli(inStream, outStream, errStream)
                .run(QStringList{QStringLiteral("--data-dir"), m_directory->root(),
                                 QStringLiteral("--set"), QStringLiteral("年中账套"),
                                 QStringLiteral("--user"), QStringLiteral("超级管理员"),
                                 QStringLiteral("report"), QStringLiteral("overview")} +
                     words);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }
};

TEST_F(OverviewCliTest, PrintsTheMonthsAndTheLargestExpenses) {
    // Cash starts at 500 + 2000 = 2500. April adds 1170 − 300.25, giving 3369.75. May adds 200 −
    // 80.55 + 15 − 50 + 40, giving 3494.20, so 1012 counts as cash as well.
    buildBooks(4);
    const Run run = overview({QStringLiteral("--period"), QStringLiteral("6"),
                              QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The year-to-date expense 1740.80 is 1200 from the opening plus 300.25 + 115.55 + 125.
    // 1500.25 / 1740.80 is 86.18%, shown as 86.2%, and the 15 refund on 5603 becomes the rest 其他
    // at −15.00 with no code.
    EXPECT_EQ(run.out, QStringLiteral("月份,收入,成本,费用,利润,货币资金\n"
                                      "4 月,\"1,000.00\",612.60,300.25,87.15,\"3,369.75\"\n"
                                      "5 月,240.00,30.00,115.55,94.45,\"3,494.20\"\n"
                                      "6 月,540.00,0.00,125.00,415.00,\"3,509.20\"\n"
                                      "本年累计,\"4,780.00\",642.60,\"1,740.80\",\"2,396.60\","
                                      "\"3,509.20\"\n"
                                      "\n"
                                      "科目编码,科目名称,金额,占比\n"
                                      "560201,管理费用-工资,\"1,500.25\",86.2%\n"
                                      "5801,所得税费用,100.00,5.7%\n"
                                      "560202,管理费用-办公费,80.55,4.6%\n"
                                      "5711,营业外支出,50.00,2.9%\n"
                                      "5602,管理费用,25.00,1.4%\n"
                                      ",其他,-15.00,-0.9%\n"));

    // Up to an earlier month, as a table.
    const Run may = overview({QStringLiteral("--period"), QStringLiteral("5")});
    EXPECT_EQ(may.status, 0);
    EXPECT_TRUE(may.out.contains(QStringLiteral("\n本年累计  4,240.00  642.60  1,615.80")))
        << may.out;
    EXPECT_FALSE(may.out.contains(QStringLiteral("6 月")));
    // The rest has no code; its name still stands in the name column.
    EXPECT_TRUE(may.out.contains(QStringLiteral("\n          其他      "))) << may.out;

    // Period 3 is before the books start in April, and 7 is past the three months built; both exit
    // with status 2.
    EXPECT_EQ(overview({QStringLiteral("--period"), QStringLiteral("3")}).status, 2);
    EXPECT_EQ(overview({QStringLiteral("--period"), QStringLiteral("7")}).status, 2);
}

TEST_F(OverviewCliTest, OutputWritesTheChartsAndOnlyThem) {
    buildBooks(4);
    const QString png = m_dir.filePath(QStringLiteral("概况.png"));
    // --output writes the charts and the tables still go to stdout.
    const Run run = overview(
        {QStringLiteral("--period"), QStringLiteral("6"), QStringLiteral("--output"), png});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("月份"))); // the tables still print
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    // A PNG at least 1200 pixels wide.
    EXPECT_GE(picture.width(), 1200);

    const QString pdf = m_dir.filePath(QStringLiteral("概况.pdf"));
    EXPECT_EQ(
        overview({QStringLiteral("--period"), QStringLiteral("6"), QStringLiteral("--output"), pdf})
            .status,
        0);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF is recognised by its "%PDF-" header.
    EXPECT_TRUE(file.read(5) == "%PDF-");

    const Run sheet =
        overview({QStringLiteral("--period"), QStringLiteral("6"), QStringLiteral("--output"),
                  m_dir.filePath(QStringLiteral("a.xlsx"))});
    // An .xlsx output is refused with status 2, and no file is created.
    EXPECT_EQ(sheet.status, 2);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("a.xlsx"))));
}

// drawsCharts decides from the raw arguments alone, before any books are opened.
TEST(OverviewCliCharts, OnlyAChartFileOfTheOverviewNeedsWidgets) {
    const struct {
        const char *arguments;
        bool charts;
    } cases[] = {
        {"--set 演示 --user 甲 report overview --period 3 --output x.png", true},
        {"--data-dir d --output x.PDF --set 演示 --user 甲 report overview --period 3", true},
        {"--password-stdin --set 演示 --user 甲 report overview --output x.png", true},
        {"--set 演示 --user 甲 report overview --period 3", false},
        {"--set 演示 --user 甲 report overview --period 3 --output x.csv", false},
        {"--set 演示 --user 甲 report balance-sheet --period 3 --output x.png", false},
        {"--set report --user overview sets --output x.png", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Cli::drawsCharts(QString::fromUtf8(c.arguments).split(QLatin1Char(' '))),
                  c.charts)
            << c.arguments;
}

} // namespace
