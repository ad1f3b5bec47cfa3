// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/CodeLookup.h"
#include "data/Database.h"
#include "support/TestBooks.h"

namespace {

class CodeLookupTest : public TestBooks {
protected:
    // Runs one search and keeps only the codes, in the order the lookup returns them.
    QStringList codes(LookupTarget target, const QString &fragment) {
        QStringList result;
        for (const CodeAndName &row : CodeLookup(*m_db).search(target, fragment))
            result << row.code;
        return result;
    }
};

TEST_F(CodeLookupTest, FindsByCodeOrNameFragmentInCodeOrder) {
    // Adds two bank sub-accounts to the chart the test books start with. The second name contains
    // a doubled quote, which stores as one quote.
    m_db->exec(
        QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values "
                       "('100201', '工商银行', '资产'), ('100202', '张三''s 银行', '资产')"));
    // A name fragment and a code fragment both find the parent 1002 and its two children, sorted
    // by code.
    EXPECT_EQ(codes(LookupTarget::Account, QStringLiteral("银行")),
              (QStringList{"1002", "100201", "100202"}));
    EXPECT_EQ(codes(LookupTarget::Account, QStringLiteral("1002")),
              (QStringList{"1002", "100201", "100202"}));
    // A quote in the fragment matches the stored quote literally.
    EXPECT_EQ(codes(LookupTarget::Account, QStringLiteral("'s")), QStringList{"100202"});
    // % is searched as an ordinary character, not a wildcard, so no account matches.
    EXPECT_EQ(codes(LookupTarget::Account, QStringLiteral("%")), QStringList{});
    // An empty fragment returns every account, the two added here included.
    EXPECT_EQ(codes(LookupTarget::Account, QString()).size(), 68);
}

// Codes are texts compared exactly: "a1" is not the asset "A1".
TEST_F(CodeLookupTest, SearchRespectsCase) {
    m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A1', 'Truck'), "
                              "('a2', 'truck'), ('B_3', '车')"));
    // Only a2 has a lower-case a in its code. "Tru" below shows that name matching is
    // case-sensitive too: 'truck' is not found.
    EXPECT_EQ(codes(LookupTarget::Asset, QStringLiteral("a")), QStringList{"a2"});
    EXPECT_EQ(codes(LookupTarget::Asset, QStringLiteral("A")), QStringList{"A1"});
    EXPECT_EQ(codes(LookupTarget::Asset, QStringLiteral("Tru")), QStringList{"A1"});
    // The underscore is matched literally, so only B_3 is found, not every code with a character
    // in that place.
    EXPECT_EQ(codes(LookupTarget::Asset, QStringLiteral("_")), QStringList{"B_3"});
}

TEST_F(CodeLookupTest, EachTargetReadsItsOwnTable) {
    m_db->exec(QStringLiteral(
        "insert into 资产 (资产编码, 资产名称) values ('Z2', '货车'), ('Z1', '车床')"));
    m_db->exec(
        QStringLiteral("insert into 流量 (流量编码, 流量名称) values ('L1', '销售收到的现金')"));
    m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '甲')"));
    CodeLookup lookup(*m_db);
    // The empty fragment lists the assets in code order, even though Z2 was inserted first.
    EXPECT_EQ(codes(LookupTarget::Asset, QString()), (QStringList{"Z1", "Z2"}));
    EXPECT_EQ(codes(LookupTarget::Asset, QStringLiteral("车")), (QStringList{"Z1", "Z2"}));
    EXPECT_EQ(lookup.nameOf(LookupTarget::CashFlow, QStringLiteral("L1")),
              QStringLiteral("销售收到的现金"));
    EXPECT_EQ(lookup.nameOf(LookupTarget::SecondaryProject, QStringLiteral("P1")),
              QStringLiteral("甲"));
    // An unknown code gives an empty name, even when it contains a quote.
    EXPECT_TRUE(lookup.nameOf(LookupTarget::MainProject, QStringLiteral("P'2")).isEmpty());
    // account returns the flags of an existing account: 1405 keeps quantities but has no cash
    // flow. An unknown code returns nothing.
    const auto flags = lookup.account(QStringLiteral("1405"));
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->quantity);
    EXPECT_FALSE(flags->cashFlow);
    EXPECT_FALSE(lookup.account(QStringLiteral("9999")));
}

} // namespace
