// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/QueryConditions.h"
#include "data/Database.h"
#include "voucher/VoucherFixture.h"

namespace {

QueryConditions voucherConditions() {
    // A fresh condition set over the voucher fields. Each case builds its own, so conditions from
    // earlier cases do not join its text.
    return QueryConditions(QueryConditions::voucherFields());
}

TEST(QueryConditions, TextsAsTheOperatorSeesThem) {
    QueryConditions q = voucherConditions();
    EXPECT_TRUE(
        q.add({QStringLiteral("期间"), QStringLiteral("="), QStringLiteral("3")}).isEmpty());
    EXPECT_TRUE(
        q.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), QStringLiteral("1002")})
            .isEmpty());
    // Conditions are joined with "and". 期间 is shown as month(入账日期), and 起始于 becomes like with a
    // trailing %.
    EXPECT_EQ(q.text(), QStringLiteral("month(入账日期)=3 and 科目编码 like '1002%'"));
    // Field names are listed in the order they were added, separated by commas.
    EXPECT_EQ(q.fieldNames(), QStringLiteral("期间,科目编码"));

    // Dates are shown as #y-m-d# without leading zeros. Amounts lose their separators. Quotes in
    // text values are doubled, and 包含 and 结束于 put % on both sides or the front only.
    struct Case {
        const char *field, *comparison, *value, *text;
    } cases[] = {
        {"入账日期", ">=", "2012-3-1", "入账日期>=#2012-3-1#"},
        {"入账日期", "<", "2012-03-01", "入账日期<#2012-3-1#"},
        {"借方金额", ">", "1,000.5", "借方金额>1000.5"},
        {"凭证摘要", "包含", "张三's", "凭证摘要 like '%张三''s%'"},
        {"凭证摘要", "结束于", "款", "凭证摘要 like '%款'"},
        {"主项目编码", "<>", "P'1", "主项目编码<>'P''1'"},
    };
    for (const Case &c : cases) {
        QueryConditions one = voucherConditions();
        ASSERT_TRUE(one.add({QString::fromUtf8(c.field), QString::fromUtf8(c.comparison),
                             QString::fromUtf8(c.value)})
                        .isEmpty())
            << c.text;
        EXPECT_EQ(one.text(), QString::fromUtf8(c.text));
    }
}

TEST(QueryConditions, RefusesIncompleteAndMistypedConditions) {
    // Every refusal is returned as message text and adds nothing to the set. That is why q is
    // reused for all the cases.
    QueryConditions q = voucherConditions();
    struct Case {
        const char *field, *comparison, *value, *refusal;
    } cases[] = {
        {"", "=", "1", "请输入完整的查询条件."},
        {"凭证编号", "", "1", "请输入完整的查询条件."},
        {"凭证编号", "=", " ", "请输入完整的查询条件."},
        {"不存在的列; drop table 凭证", "=", "1",
         "没有字段“不存在的列; drop table 凭证”. 可用的字段: 期间, 凭证编号, 入账日期, 凭证摘要, "
         "科目编码, 借方金额, 贷方金额, 入库, 出库, 发票, 资产编码, 流量编码, 主项目编码, "
         "次项目编码, 附件, 制单编号, 记账编号, 审核编号."},
        {"入账日期", "包含", "2012", "“入账日期”不能用比较符“包含”. 可用的比较符: = <> < > <= >=."},
        {"期间", "起始于", "1", "“期间”不能用比较符“起始于”. 可用的比较符: = <> < > <= >=."},
        {"凭证编号", "= 1 or 1=1 --", "1",
         "“凭证编号”不能用比较符“= 1 or 1=1 --”. 可用的比较符: = <> < > <= >= 包含 起始于 "
         "结束于."},
        {"借方金额", ">", "1 or 1=1", "“借方金额”的值应为数字."},
        {"入账日期", "=", "2012-2-30", "“入账日期”的值应为日期, 例如 2012-3-1."},
        {"期间", "=", "13", "期间应为 1 到 12 的月份."},
    };
    // A field or comparison that is not in the lists is refused by name, with the allowed choices
    // listed. So injected text never reaches the condition text.
    for (const Case &c : cases) {
        EXPECT_EQ(q.add({QString::fromUtf8(c.field), QString::fromUtf8(c.comparison),
                         QString::fromUtf8(c.value)}),
                  QString::fromUtf8(c.refusal))
            << c.field << " " << c.comparison;
    }
    // All ten cases were refused, so the set is still empty.
    EXPECT_TRUE(q.isEmpty());
    // Dates allow the six ordering comparisons. Text fields add 包含, 起始于 and 结束于, making nine.
    EXPECT_EQ(q.comparisonsFor(QStringLiteral("入账日期")).size(), 6);
    EXPECT_EQ(q.comparisonsFor(QStringLiteral("凭证摘要")).size(), 9);
}

class QueryConditionsSqlTest : public VoucherFixture {
protected:
    // Adds each condition, expecting none to be refused, then runs the generated SQL and its bound
    // values through the store. It returns the matching voucher numbers.
    std::vector<int> numbersMatching(const std::vector<QueryConditions::Condition> &conditions) {
        QueryConditions q = voucherConditions();
        for (const auto &c : conditions)
            EXPECT_TRUE(q.add(c).isEmpty()) << c.field.toStdString();
        // Unlike text(), sql() keeps the values apart from the SQL text so they can be bound.
        const QueryConditions::Sql sql = q.sql();
        std::vector<int> numbers;
        for (const auto &match : store().matching(sql.text, sql.values))
            numbers.push_back(match.number);
        return numbers;
    }
};

TEST_F(QueryConditionsSqlTest, ValuesAreBoundAndMatchAsShown) {
    saveSimple(1, QDate(2012, 3, 2), QStringLiteral("50"));
    saveSimple(2, QDate(2012, 3, 9), QStringLiteral("500"));
    saveSimple(3, QDate(2012, 4, 1), QStringLiteral("5000"));
    // Voucher 2's summary gets a quote and a % sign, so both can be tested as bound values.
    m_db->exec(QStringLiteral("update 凭证 set 凭证摘要='张三''s 50% 货款' where 凭证编号=2"));
    using C = QueryConditions::Condition;
    // The results are voucher numbers, one per voucher, even though each saved voucher has two
    // lines.
    EXPECT_EQ(numbersMatching({C{"期间", "=", "3"}}), (std::vector<int>{1, 2}));
    // Both conditions must hold: a month of 3 or later and a debit above 100 leave voucher 2 (500)
    // and voucher 3 (5000).
    EXPECT_EQ(numbersMatching({C{"期间", ">=", "3"}, C{"借方金额", ">", "100"}}),
              (std::vector<int>{2, 3}));
    EXPECT_EQ(numbersMatching({C{"入账日期", ">=", "2012-3-5"}}), (std::vector<int>{2, 3}));
    EXPECT_EQ(numbersMatching({C{"凭证摘要", "包含", "张三's"}}), std::vector<int>{2});
    EXPECT_EQ(numbersMatching({C{"凭证摘要", "包含", "50%"}}), std::vector<int>{2});
    // A lone % matches only the summary that actually contains a % sign.
    EXPECT_EQ(numbersMatching({C{"凭证摘要", "包含", "%"}}), std::vector<int>{2});
    EXPECT_EQ(numbersMatching({C{"科目编码", "起始于", "100"}}), (std::vector<int>{1, 2, 3}));
    // The injection text is compared as a plain value, so no voucher matches.
    EXPECT_EQ(numbersMatching({C{"凭证摘要", "=", "x' or '1'='1"}}), std::vector<int>{});
    // The table still holds all six lines of the three vouchers.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 凭证")).toInt(), 6);
}

// Every comparison of texts is exact and case-sensitive, as "=" always was; none of the
// operator's characters is a wildcard.
TEST_F(QueryConditionsSqlTest, TextComparisonsRespectCase) {
    saveSimple(1, QDate(2012, 3, 2));
    saveSimple(2, QDate(2012, 3, 9));
    saveSimple(3, QDate(2012, 3, 9));
    m_db->exec(QStringLiteral("update 凭证 set 凭证摘要='Abc货款' where 凭证编号=1"));
    m_db->exec(QStringLiteral("update 凭证 set 凭证摘要='abc货款' where 凭证编号=2"));
    m_db->exec(QStringLiteral("update 凭证 set 凭证摘要='ab_货款' where 凭证编号=3"));
    using C = QueryConditions::Condition;
    // Three summaries differ only in case or in an underscore: Abc货款 (1), abc货款 (2) and ab_货款 (3).
    const struct {
        const char *comparison;
        const char *value;
        std::vector<int> numbers;
    } cases[] = {
        {"包含", "abc", {2}},    {"包含", "ABC", {}},         {"包含", "_", {3}},
        {"起始于", "A", {1}},    {"起始于", "a", {2, 3}},     {"起始于", "ABC", {}},
        {"结束于", "C货款", {}}, {"结束于", "c货款", {1, 2}}, {"=", "abc货款", {2}},
        {"=", "ABC货款", {}},    {"<>", "abc货款", {1, 3}},
    };
    // Each comparison runs alone on the summary field, and the expected voucher numbers are
    // compared in order.
    for (const auto &c : cases)
        EXPECT_EQ(numbersMatching({C{"凭证摘要", c.comparison, c.value}}), c.numbers)
            << c.comparison << " " << c.value;
}

} // namespace
