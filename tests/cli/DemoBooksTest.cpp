// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DemoBooks.h"
#include "assets/Depreciation.h"
#include "data/BooksIntegrity.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/SqlDates.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"
#include "support/TestBooks.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

class DemoBooksTest : public TestBooks {
protected:
    // The base fixture's SetUp runs first, and only then does DemoBooks fill the fixture's
    // database and session, so every test here starts from the same freshly generated demo books.
    void SetUp() override {
        TestBooks::SetUp();
        DemoBooks(*m_db, m_session).fill(1200, 11);
    }

    // Maps the first column, read as a string, to the second, read as a double; if a key repeats,
    // insert keeps the last value, and a query with no rows gives an empty hash.
    QHash<QString, double> byAsset(const QString &sql, const QVariantList &values) {
        QHash<QString, double> result;
        QSqlQuery query = m_db->exec(sql, values);
        while (query.next())
            result.insert(query.value(0).toString(), query.value(1).toDouble());
        return result;
    }
};

// The untouched demo books must report no problems; after one posted line is edited directly in
// SQL, exactly two problems must be named, the voucher first and then its month.
TEST_F(DemoBooksTest, LogAndPostingsVerifyAndAChangedPostedLineIsNamed) {
    EXPECT_EQ(booksIntegrity::problems(*m_db, m_session.accountSet.startYear), QStringList());
    // Index 1 means the demo generation must be the second log entry, which matches the "第 2
    // 条操作日志" in the expected message below.
    EXPECT_EQ(OperationLog::entries(*m_db).at(1).action, QStringLiteral("生成演示账套"));
    EXPECT_GT(m_db->scalar(QStringLiteral("select count(*) from 记账哈希")).toInt(), 100);
    // The date bounds select February's voucher 3, matching the "2 月 3 号" named below; the order
    // by rowid picks its first line.
    const QVariant line = m_db->scalar(QStringLiteral(
        "select rowid from 凭证 where 凭证编号=3 and 入账日期 between '2012-02-01' and "
        "'2012-02-29' order by rowid limit 1"));
    // This edit bypasses the program, so neither the posting hash of that voucher nor February's
    // logged record still matches the stored rows.
    m_db->exec(QStringLiteral("update 凭证 set 凭证摘要='改' where rowid=?"), {line});
    EXPECT_EQ(
        booksIntegrity::problems(*m_db, m_session.accountSet.startYear),
        (QStringList{"凭证 2 月 3 号记账后被改动",
                     "2 月的凭证在本程序之外被改动、删除或加入 (与第 2 条操作日志记下的不符)"}));
}

// Each condition pairs 折旧码 1 or 2 with assets entered before 2012 or with a null 入账日期; the null
// ones are those bought in the year.
TEST_F(DemoBooksTest, HoldAssetsOfBothMethodsOpeningAndBoughtInTheYear) {
    // The failing condition is streamed into the message, so a miss shows which combination is
    // absent.
    for (const char *condition :
         {"折旧码=1 and 入账日期<'2012-01-01'", "折旧码=2 and 入账日期<'2012-01-01'",
          "折旧码=1 and 入账日期 is null", "折旧码=2 and 入账日期 is null"})
        EXPECT_TRUE(m_db->exists(QStringLiteral("select 1 from 资产 where ") +
                                 QString::fromUtf8(condition)))
            << condition;
    // Each asset bought in the year has its purchase on 1601, paid from the bank.
    EXPECT_EQ(m_db->scalar(QStringLiteral(
                               "select count(*) from 资产 a where 入账日期 is null and not exists "
                               "(select 1 from 凭证 v join 凭证 b on b.凭证编号=v.凭证编号 and "
                               "b.入账日期=v.入账日期 and b.科目编码='1002' and b.贷方金额>0 "
                               "where v.资产编码=a.资产编码 and v.科目编码='1601' and "
                               "v.借方金额>0)"))
                  .toInt(),
              0);
    // The opening 1601 and 1602 balances are the opening assets' values.
    EXPECT_NEAR(
        m_db->scalar(QStringLiteral("select sum(年初原值) - sum(年初折旧) from 资产")).toDouble(),
        m_db->scalar(QStringLiteral("select sum(借方合计) - sum(贷方合计) from 结账 where "
                                    "结账期间=0 and 科目编码 in ('1601', '1602')"))
            .toDouble(),
        1e-6);
    // Workload-method assets have workloads every month after they enter the books.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(distinct 折旧期间) from 工作量 w join 资产 "
                                          "a on a.资产编码=w.资产编码 where w.月工作量>0"))
                  .toInt(),
              12);
}

// Each closed month 1 to 11 must hold depreciation equal to a fresh computation, a 1602 voucher
// matching it per asset, and a balanced balance sheet.
TEST_F(DemoBooksTest, ClosedMonthsHoldComputedDepreciationBookedAndBalanced) {
    // This guards the loop bound: the loop below reads periods 1 to 11 and relies on all of them
    // being closed.
    ASSERT_EQ(m_db->scalar(QStringLiteral("select max(结账期间) from 结账")).toInt(), 11);
    m_session.currentPeriod = 12;
    const Depreciation depreciation(*m_db, m_session);
    QSet<int> methodsDepreciated;
    for (int period = 1; period <= 11; ++period) {
        SCOPED_TRACE(period);
        const std::vector<Depreciation::Line> stored = depreciation.load(period);
        // The copy's amounts are cleared, so compute must fill each one itself rather than keep a
        // saved value.
        std::vector<Depreciation::Line> computed = stored;
        for (Depreciation::Line &line : computed)
            line.amount.reset();
        depreciation.compute(computed, period);
        ASSERT_EQ(stored.size(), computed.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            // The two defaults differ on purpose: if both amounts were empty, the stored side
            // gives -1 cents and the computed side gives 0, so the check fails instead of passing
            // on two empties.
            EXPECT_EQ(stored[i].amount.value_or(Money::fromCents(-1)),
                      computed[i].amount.value_or(Money()))
                << stored[i].code.toStdString();
            // Only a positive amount counts a method as having depreciated.
            if (stored[i].amount.value_or(Money()) > Money())
                methodsDepreciated.insert(stored[i].method);
        }
        // The month's voucher credits 1602 with each asset's saved amount.
        const QVariantList bounds = sqlDates::monthBounds(2012, period);
        // Zero rows are dropped from the 折旧 side, so an asset with nothing to depreciate that
        // month must have no 1602 line at all; even a zero credit would appear on the left side
        // only.
        EXPECT_EQ(byAsset(QStringLiteral("select 资产编码, sum(贷方金额) from 凭证 where 科目编码="
                                         "'1602' and 入账日期 between ? and ? group by 资产编码"),
                          bounds),
                  byAsset(QStringLiteral("select 资产编码, 月折旧 from 折旧 where 折旧期间=? and "
                                         "月折旧<>0"),
                          {period}));
        // The balance sheet is computed with the stored layout, and its message must be the
        // balanced result for every month.
        const auto sheet =
            StatementEngine(*m_db, m_session)
                .compute(StatementKind::BalanceSheet, period,
                         StatementLayoutStore(*m_db).load(StatementKind::BalanceSheet));
        EXPECT_EQ(sheet.message, QStringLiteral("试算平衡"));
    }
    // Across the eleven months, methods 1 and 2 both booked a positive amount, and no other method
    // appears.
    EXPECT_EQ(methodsDepreciated, (QSet<int>{1, 2}));
    // December stays open for the operator: workloads entered, nothing depreciated yet.
    EXPECT_FALSE(m_db->exists(QStringLiteral("select 1 from 折旧 where 折旧期间=12")));
    // This checks for any 1602 credit dated in December or later.
    EXPECT_FALSE(m_db->exists(
        QStringLiteral("select 1 from 凭证 where 科目编码='1602' and 入账日期>='2012-12-01'")));
}

} // namespace
