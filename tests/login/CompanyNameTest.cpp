#include "login/CompanyName.h"
#include "login/AccountSetIndex.h"
#include "support/TestBooks.h"

namespace {

class CompanyNameTest : public TestBooks {
protected:
    QString company(const QString &name) {
        return AccountSetIndex(*m_index).find(name)->companyName;
    }
};

TEST_F(CompanyNameTest, StoresTrimmedNameOfThatAccountSetOnly) {
    createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
    CompanyName names(*m_index);
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("  张三's 商行 "), QStringLiteral("张三's 商行")},
        {QStringLiteral("   "), QString()}, // an empty name is accepted
        {QStringLiteral("新公司"), QStringLiteral("新公司")},
    };
    for (const auto &[typed, stored] : cases) {
        EXPECT_EQ(names.change(QStringLiteral("测试账套"), typed), CompanyName::Result::Changed);
        EXPECT_EQ(company(QStringLiteral("测试账套")), stored);
    }
    EXPECT_EQ(company(QStringLiteral("第二账套")), QStringLiteral("测试公司"));
    EXPECT_EQ(names.change(QStringLiteral("没有这个账套"), QStringLiteral("x")),
              CompanyName::Result::NotFound);
}

} // namespace
