// SPDX-License-Identifier: GPL-3.0-or-later
#include "statements/StatementForm.h"
#include "data/OperationLog.h"
#include "statements/FormBooks.h"
#include "statements/StatementLayoutStore.h"

namespace {

class StatementFormTest : public TestBooks {
protected:
    // Computes the statement of period 2 with the layout stored in the books, then lays that
    // result out as the printed form for the same period. The form only arranges figures the
    // engine has already computed.
    ReportDocument form(StatementKind kind) {
        const auto result = StatementEngine(*m_db, m_session)
                                .compute(kind, 2, StatementLayoutStore(*m_db).load(kind));
        return StatementForm::of(kind, result, 2, m_session);
    }
    // Returns the first row whose first cell is the caption, or an empty list when no row has it;
    // the test's ASSERT_FALSE then stops on a caption the form lacks.
    static QStringList formLine(const ReportDocument &document, const QString &caption) {
        for (const QStringList &row : document.rows) {
            if (row.value(0) == caption)
                return row;
        }
        return {};
    }
    // Reads only the first header row; a document without header rows gives an empty list, because
    // value(0) then returns an empty row.
    static QStringList headerTexts(const ReportDocument &document) {
        QStringList texts;
        for (const ReportHeaderCell &cell : document.headerRows.value(0))
            texts << cell.text;
        return texts;
    }
};

TEST_F(StatementFormTest, EachFormHasItsFrameAndTakesTheComputedColumnsInItsOrder) {
    formBooks::write(*m_db, m_session);
    const struct {
        StatementKind kind;
        const char *title;
        const char *number;
        const char *date;
        QStringList headers;
        const char *caption;
        // The line's cells after caption and 行次; an empty one is not checked.
        QStringList figures;
    } cases[] = {
        {StatementKind::BalanceSheet,
         "资产负债表",
         "会小企01表",
         "2012 年 2 月 29 日",
         {"资产", "行次", "期末余额", "年初余额", "负债和所有者权益", "行次", "期末余额",
          "年初余额"},
         "货币资金",
         {"6,234.50", "5,000.00"}},
        {StatementKind::IncomeStatement,
         "利润表",
         "会小企02表",
         "2012 年 2 月",
         {"项目", "行次", "本年累计金额", "本月金额"},
         "一、营业收入",
         {"1,234.50", "234.50"}},
        {StatementKind::CashFlowStatement,
         "现金流量表",
         "会小企03表",
         "2012 年 2 月",
         {"项目", "行次", "本年累计金额", "本月金额"},
         "销售产成品、商品、提供劳务收到的现金",
         {"", "234.50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const ReportDocument document = form(c.kind);
        EXPECT_EQ(document.title, QString::fromUtf8(c.title));
        EXPECT_EQ(document.formNumber, QString::fromUtf8(c.number));
        EXPECT_EQ(document.company, QStringLiteral("测试公司"));
        EXPECT_EQ(document.dateText, QString::fromUtf8(c.date));
        EXPECT_EQ(document.unitText, QStringLiteral("单位: 元"));
        EXPECT_EQ(document.logHead, OperationLog::head(*m_db).shortText());
        EXPECT_EQ(headerTexts(document), c.headers);
        const QStringList line = formLine(document, QString::fromUtf8(c.caption));
        ASSERT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.value(1).isEmpty()); // 行次
        // Figures start at cell 2, since cell 0 is the caption and cell 1 is 行次; e.g. the balance
        // sheet's 货币资金 line expects 6,234.50 in cell 2 and 5,000.00 in cell 3.
        for (int i = 0; i < c.figures.size(); ++i) {
            if (!c.figures[i].isEmpty()) {
                EXPECT_EQ(line.value(2 + i), c.figures[i]) << i;
            }
        }
        // The balance sheet's eight headers hold two sides, each with 期末余额 and 年初余额, so it has 4
        // amount columns; the four-header statements have 2.
        EXPECT_EQ(document.amountColumns.size(), c.headers.size() == 8 ? 4 : 2);
    }
}

} // namespace
