// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/TrialBalance.h"
#include "data/OperationLog.h"
#include "ledgers/LedgerBooks.h"
#include "printing/ReportDocument.h"

namespace {

// A small trading year: capital, equipment and its depreciation brought forward; a sale on
// credit, a purchase, wages, depreciation and a bank loan in January; the customer pays and
// the wages are paid in February; the supplier is paid and a cash sale made in March, which
// stays open. Every voucher balances.
class TrialBalanceTest : public LedgerBooks {
protected:
    // Builds the whole year through the fixture's helpers: sub-accounts of 1002, opening balances,
    // and then the vouchers listed in month order.
    void buildTradingYear() {
        addAccount(QStringLiteral("100201"), QStringLiteral("工商银行"), QStringLiteral("资产"));
        addAccount(QStringLiteral("100202"), QStringLiteral("建设银行"), QStringLiteral("资产"));
        addOpening(QStringLiteral("100201"), 100000, 0);
        addOpening(QStringLiteral("1601"), 60000, 0);
        addOpening(QStringLiteral("1602"), 0, 10000);
        addOpening(QStringLiteral("3001"), 0, 150000);

        const struct {
            int number;
            const char *date;
            const char *account;
            double debit;
            double credit;
        } lines[] = {
            {1, "2012-01-05", "1122", 11300, 0},  {1, "2012-01-05", "5001", 0, 10000},
            {1, "2012-01-05", "2221", 0, 1300},   {2, "2012-01-08", "1405", 5000, 0},
            {2, "2012-01-08", "2202", 0, 5000},   {3, "2012-01-31", "5602", 3000, 0},
            {3, "2012-01-31", "2211", 0, 3000},   {4, "2012-01-31", "5602", 500, 0},
            {4, "2012-01-31", "1602", 0, 500},    {5, "2012-01-15", "100202", 20000, 0},
            {5, "2012-01-15", "2001", 0, 20000},  {1, "2012-02-06", "100201", 11300, 0},
            {1, "2012-02-06", "1122", 0, 11300},  {2, "2012-02-10", "2211", 3000, 0},
            {2, "2012-02-10", "100201", 0, 3000}, {3, "2012-02-29", "5602", 500, 0},
            {3, "2012-02-29", "1602", 0, 500},    {1, "2012-03-05", "2202", 5000, 0},
            {1, "2012-03-05", "100202", 0, 5000}, {2, "2012-03-31", "5602", 500, 0},
            {2, "2012-03-31", "1602", 0, 500},    {3, "2012-03-12", "100201", 2260, 0},
            {3, "2012-03-12", "5001", 0, 2000},   {3, "2012-03-12", "2221", 0, 260},
        };
        int month = 1;
        for (const auto &line : lines) {
            // Characters 5 and 6 of "2012-02-06" give "02", so the month is 2.
            const int lineMonth = QString::fromUtf8(line.date).mid(5, 2).toInt();
            // Because the lines are sorted by month, each month is closed once, just before the
            // first line of the next month; March is never closed.
            if (lineMonth != month) {
                closeThrough(month);
                month = lineMonth;
            }
            addLine(line.number, QString::fromUtf8(line.date), QString::fromUtf8(line.account),
                    line.debit, line.credit);
        }
    }

    // Returns the first line whose code matches, or nullptr; the pointer points into result.lines
    // and is valid only while result lives.
    static const TrialBalance::Line *lineOf(const TrialBalance::Result &result,
                                            const QString &code) {
        for (const auto &line : result.lines) {
            if (line.code == code)
                return &line;
        }
        return nullptr;
    }
    // Columns 3 to 8: opening, movement and closing, debit and credit.
    static QStringList amounts(const TrialBalance::Line &line) {
        QStringList cells;
        for (int column = 3; column <= 8; ++column)
            cells << TrialBalance::cellText(line, column);
        return cells;
    }
};

TEST_F(TrialBalanceTest, LevelOneOfTheQuarterBalancesWithTheContraAccountOnTheCreditSide) {
    buildTradingYear();
    // An empty code, false for level-one accounts only, over periods 1 to 3.
    const auto result = TrialBalance(*m_db, m_session).fill({}, false, 1, 3);
    expectGolden("trial_balance_level1_q1", TrialBalance::titles(), int(result.lines.size()),
                 [&](int row, int column) {
                     return TrialBalance::cellText(result.lines.at(size_t(row)), column);
                 });
    const auto &total = result.lines.back();
    ASSERT_TRUE(total.total);
    // The opening is 100,000 + 60,000 on the debit side against 10,000 + 150,000 on the credit
    // side; the movement is 39,800 + 14,800 + 7,760 across the three months.
    EXPECT_EQ(amounts(total), (QStringList{"160,000.00", "160,000.00", "62,360.00", "62,360.00",
                                           "195,060.00", "195,060.00"}));
    EXPECT_EQ(result.verdict, QStringLiteral("试算平衡"));
    EXPECT_TRUE(result.balanced());

    const struct {
        const char *code;
        QStringList cells;
    } cases[] = {
        {"1602", {"", "10,000.00", "0.00", "1,500.00", "", "11,500.00"}},
        {"1002", {"100,000.00", "", "33,560.00", "8,000.00", "125,560.00", ""}},
        {"1122", {"", "", "11,300.00", "11,300.00", "", ""}},
        {"5001", {"", "", "0.00", "12,000.00", "", "12,000.00"}},
        {"1601", {"60,000.00", "", "", "", "60,000.00", ""}},
    };
    for (const auto &c : cases) {
        const auto *line = lineOf(result, QString::fromUtf8(c.code));
        ASSERT_NE(line, nullptr) << c.code;
        EXPECT_EQ(amounts(*line), c.cells) << c.code;
    }
}

TEST_F(TrialBalanceTest, EveryLevelAddsTheSameTotalAndRangeOpensAtTheEndOfThePeriodBefore) {
    buildTradingYear();
    const auto levelOne = TrialBalance(*m_db, m_session).fill({}, false, 1, 3);
    // Listing every level gives the same total as level one, so the sub-account lines are not
    // counted twice.
    const auto all = TrialBalance(*m_db, m_session).fill({}, true, 1, 3);
    EXPECT_EQ(amounts(all.lines.back()), amounts(levelOne.lines.back()));
    EXPECT_EQ(all.verdict, QStringLiteral("试算平衡"));
    const auto *first = lineOf(all, "100201");
    const auto *second = lineOf(all, "100202");
    ASSERT_TRUE(first && second);
    // The 13,560 is the 11,300 received in February plus the 2,260 cash sale in March; the 3,000
    // is the wages paid.
    EXPECT_EQ(amounts(*first),
              (QStringList{"100,000.00", "", "13,560.00", "3,000.00", "110,560.00", ""}));
    EXPECT_EQ(amounts(*second), (QStringList{"", "", "20,000.00", "5,000.00", "15,000.00", ""}));

    // February and March: the opening balances are those at the end of January.
    const auto later = TrialBalance(*m_db, m_session).fill({}, false, 2, 3);
    // Opening at the end of January: 1002 holds 100,000 plus the 20,000 loan, and 1602 holds
    // 10,000 plus January's 500.
    EXPECT_EQ(amounts(later.lines.back()), (QStringList{"199,800.00", "199,800.00", "22,560.00",
                                                        "22,560.00", "195,060.00", "195,060.00"}));
    EXPECT_EQ(amounts(*lineOf(later, "1602")),
              (QStringList{"", "10,500.00", "0.00", "1,000.00", "", "11,500.00"}));
    EXPECT_EQ(amounts(*lineOf(later, "1002")),
              (QStringList{"120,000.00", "", "13,560.00", "8,000.00", "125,560.00", ""}));
    EXPECT_TRUE(later.balanced());
}

TEST_F(TrialBalanceTest, ThePaperFormHasTwoHeaderRowsOverTheSixAmountColumns) {
    buildTradingYear();
    // This is the February to March result, so the paper total row shows the opening of 199,800.00
    // and the movement of 22,560.00.
    const auto result = TrialBalance(*m_db, m_session).fill({}, false, 2, 3);
    const ReportDocument document =
        TrialBalance::document(result, QStringLiteral("星海贸易"), 2012, 2, 3);
    EXPECT_EQ(document.title, QStringLiteral("试算平衡表"));
    EXPECT_EQ(document.companyText(), QStringLiteral("编制单位: 星海贸易"));
    EXPECT_EQ(document.dateText, QStringLiteral("2012 年 2 月至 3 月"));
    EXPECT_EQ(document.unitText, QStringLiteral("单位: 元"));
    EXPECT_EQ(document.columnCount(), 8);
    QStringList placed;
    for (const auto &cell : document.placedHeaderCells())
        placed << QStringLiteral("%1,%2 %3").arg(cell.row).arg(cell.column).arg(cell.cell.text);
    // The first header row spans each amount group over its two columns at 2, 4 and 6; the second
    // row names the debit and credit sides beneath them.
    EXPECT_EQ(placed, (QStringList{"0,0 科目编码", "0,1 科目名称", "0,2 期初余额", "0,4 本期发生额",
                                   "0,6 期末余额", "1,2 借方", "1,3 贷方", "1,4 借方", "1,5 贷方",
                                   "1,6 借方", "1,7 贷方"}));
    // There is one paper row for each result line, and the total row, labelled 合计, comes last.
    ASSERT_EQ(document.rows.size(), qsizetype(result.lines.size()));
    EXPECT_EQ(document.rows.last(),
              (QStringList{"合计", "", "199,800.00", "199,800.00", "22,560.00", "22,560.00",
                           "195,060.00", "195,060.00"}));
    // When the start and end periods are the same, the date names a single month, and an empty
    // company name is accepted.
    EXPECT_EQ(TrialBalance::document(result, {}, 2012, 3, 3).dateText,
              QStringLiteral("2012 年 3 月"));
    // Under the signatures: the operation log's head as the figures were read.
    const OperationLogHead head = OperationLog::head(*m_db);
    // The log head is read after the document, so this check assumes that building the document
    // does not write to the log.
    EXPECT_EQ(document.logHead, QStringLiteral("操作日志 %1 条 · %2")
                                    .arg(head.count)
                                    .arg(OperationLogHead::shortHash(head.hash)));
}

// Lists the two ways a test spoils the balanced year.
enum class Spoilt { OpeningOnOneSide, LineWithoutItsOtherSide };

struct SpoiltCase {
    Spoilt how;
    const char *verdict;
};

// Runs the trading-year fixture once for each SpoiltCase.
class TrialBalanceOutOfBalanceTest : public TrialBalanceTest,
                                     public ::testing::WithParamInterface<SpoiltCase> {};

TEST_P(TrialBalanceOutOfBalanceTest, TheVerdictNamesTheDifference) {
    buildTradingYear();
    // A 100 debit opening on 1122 with no credit throws out both the opening and the closing; a
    // lone 50.5 credit on 2202 throws out both the movement and the closing.
    if (GetParam().how == Spoilt::OpeningOnOneSide)
        addOpening(QStringLiteral("1122"), 100, 0);
    else
        addLine(9, QStringLiteral("2012-03-20"), QStringLiteral("2202"), 0, 50.5);
    // The check is made with every level listed, and the trial still fails, since the total counts
    // each amount only once.
    const auto result = TrialBalance(*m_db, m_session).fill({}, true, 1, 3);
    EXPECT_EQ(result.verdict, QString::fromUtf8(GetParam().verdict));
    EXPECT_FALSE(result.balanced());
}

INSTANTIATE_TEST_SUITE_P(
    Books, TrialBalanceOutOfBalanceTest,
    ::testing::Values(
        SpoiltCase{Spoilt::OpeningOnOneSide,
                   "试算不平衡: 期初余额借方比贷方多 100.00; 期末余额借方比贷方多 100.00"},
        SpoiltCase{Spoilt::LineWithoutItsOtherSide,
                   "试算不平衡: 本期发生额贷方比借方多 50.50; 期末余额贷方比借方多 50.50"}));

TEST_F(TrialBalanceTest, ATypedCodeListsItsSubtreeAndMakesNoTrial) {
    buildTradingYear();
    // A typed code gives 1002, its two banks and a total, which is four lines.
    const auto result = TrialBalance(*m_db, m_session).fill(QStringLiteral("1002"), false, 1, 3);
    ASSERT_EQ(result.lines.size(), 4u);
    const auto &total = result.lines.back();
    EXPECT_TRUE(total.total);
    // In the total, the sides with no amount show 0.00 rather than blank.
    EXPECT_EQ(amounts(total),
              (QStringList{"100,000.00", "0.00", "33,560.00", "8,000.00", "125,560.00", "0.00"}));
    EXPECT_EQ(result.verdict, QStringLiteral("只列出 1002 及其明细科目, 不作试算平衡检查"));
    EXPECT_FALSE(result.wholeChart);
    // A code with no accounts yields no lines at all, not even a total.
    EXPECT_TRUE(
        TrialBalance(*m_db, m_session).fill(QStringLiteral("8888"), false, 1, 3).lines.empty());
}

} // namespace
