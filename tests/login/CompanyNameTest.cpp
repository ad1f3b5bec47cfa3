// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/CompanyName.h"
#include "data/OperationLog.h"
#include "login/AccountSetIndex.h"
#include "support/TestBooks.h"

namespace {

// Fixture over the shared test books with their account set "测试账套".
class CompanyNameTest : public TestBooks {
protected:
    // Reads the stored company name; it is used only for account sets that are listed.
    QString company(const QString &name) {
        return AccountSetIndex(*m_index).find(name)->companyName;
    }
};

TEST_F(CompanyNameTest, StoresTrimmedNameOfThatAccountSetOnly) {
    createAccountSet(QStringLiteral("第二账套"), QStringLiteral("second"));
    // Changes the company name in the index and writes the log entries into the open books m_db,
    // under the session's user.
    CompanyName names(*m_index, *m_db, m_session.user);
    const size_t created = OperationLog::entries(*m_db).size();
    // Each change starts from the previous one's result. Padding is trimmed, a blank name is
    // stored as empty, and then a real name replaces the empty one.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("  张三's 商行 "), QStringLiteral("张三's 商行")},
        {QStringLiteral("   "), QString()}, // an empty name is accepted
        {QStringLiteral("新公司"), QStringLiteral("新公司")},
    };
    for (const auto &[typed, stored] : cases) {
        EXPECT_EQ(names.change(QStringLiteral("测试账套"), typed), CompanyName::Result::Changed);
        EXPECT_EQ(company(QStringLiteral("测试账套")), stored);
    }
    // The other account set keeps the company name it was created with.
    EXPECT_EQ(company(QStringLiteral("第二账套")), QStringLiteral("测试公司"));
    const auto all = OperationLog::entries(*m_db);
    // One log entry per change, all written to the open books.
    ASSERT_EQ(all.size(), created + cases.size());
    const std::vector<OperationLogEntry> logged(all.begin() + created, all.end());
    EXPECT_EQ(logged[0].action, QStringLiteral("修改单位名称"));
    EXPECT_EQ(logged[0].operatorName, m_session.user.name);
    EXPECT_EQ(logged[0].content, QStringLiteral("原: 测试公司 | 新: 张三's 商行"));
    // The old value here is the empty name stored by the second case, hence nothing between "原: "
    // and " |".
    EXPECT_EQ(logged[2].content, QStringLiteral("原:  | 新: 新公司"));
    // An unknown account set changes nothing and writes no log entry.
    EXPECT_EQ(names.change(QStringLiteral("没有这个账套"), QStringLiteral("x")),
              CompanyName::Result::NotFound);
    EXPECT_EQ(OperationLog::entries(*m_db).size(), created + cases.size())
        << "nothing changed, nothing logged";
}

} // namespace
