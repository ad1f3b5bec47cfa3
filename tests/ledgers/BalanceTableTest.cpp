// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/BalanceTable.h"
#include "ledgers/LedgerBooks.h"

namespace {

class BalanceTableTest : public LedgerBooks {
protected:
    // Returns the first line with this code, or null; the pointer points into lines, so its order
    // follows the vector's.
    const BalanceTable::Line *find(const std::vector<BalanceTable::Line> &lines,
                                   const QString &code) {
        for (const auto &line : lines) {
            if (line.code == code)
                return &line;
        }
        return nullptr;
    }
};

TEST_F(BalanceTableTest, LevelOneAccountsOfMarch) {
    buildSampleBooks();
    // No code filter, level-one accounts only, from period 3 to period 3.
    const auto lines = BalanceTable(*m_db, m_session).fill({}, false, 3, 3);
    expectGolden(
        "balance_level1_march", BalanceTable::titles(), int(lines.size()),
        [&](int row, int column) { return BalanceTable::cellText(lines.at(row), column); });
    // Level one hides sub-account 100201 and shows 1002, whose column 6 reads "1,229.50".
    EXPECT_EQ(find(lines, "100201"), nullptr);
    const auto *bank = find(lines, "1002");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(BalanceTable::cellText(*bank, 6), QStringLiteral("1,229.50"));
}

TEST_F(BalanceTableTest, MultiLevelListsChildrenAndParentSumsThem) {
    buildSampleBooks();
    // All levels over periods 1 to 3.
    const auto all = BalanceTable(*m_db, m_session).fill({}, true, 1, 3);
    const auto *parent = find(all, "1002");
    const auto *first = find(all, "100201");
    const auto *second = find(all, "100202");
    ASSERT_TRUE(parent && first && second);
    // Pointer order is vector order: the parent comes before its children.
    EXPECT_LT(parent, first);
    EXPECT_LT(first, second);
    EXPECT_EQ(*parent->closing, *first->closing + *second->closing);
    EXPECT_EQ(*parent->debit, *first->debit + *second->debit);
    // The range starts at the start period: the opening balance is brought forward.
    EXPECT_EQ(*parent->opening, money(1000));

    for (bool multiLevel : {false, true}) {
        // Filtering on "1002" gives the parent and both children in either mode.
        const auto typed = BalanceTable(*m_db, m_session).fill("1002", multiLevel, 1, 3);
        ASSERT_EQ(typed.size(), 3u);
        EXPECT_EQ(typed[0].code, QStringLiteral("1002"));
        EXPECT_EQ(typed[2].code, QStringLiteral("100202"));
    }
    // A code that matches no account gives no lines.
    EXPECT_TRUE(BalanceTable(*m_db, m_session).fill("8888", false, 1, 3).empty());
}

TEST_F(BalanceTableTest, DirectionByCategoryAndEmptyForOthers) {
    // An account of the "其他" category, with an opening balance but no direction.
    addAccount("9001", "备查", "其他");
    addOpening("1122", 500, 0);
    addOpening("2202", 0, 500);
    addOpening("9001", 10, 0);
    for (const char *account : {"1122", "2202"}) {
        addLine(1, "2012-01-05", account, 200, 0);
        addLine(2, "2012-01-06", account, 0, 50);
    }
    // 1122 opens with 500 debit; +200 and -50 close at 650. 2202 opens with 500 credit; the 200
    // debit lowers it and the 50 credit raises it, closing at 350. 9001 shows no balance.
    const auto lines = BalanceTable(*m_db, m_session).fill({}, true, 1, 1);
    const struct {
        const char *code;
        const char *opening;
        const char *closing;
    } cases[] = {{"1122", "500.00", "650.00"}, {"2202", "500.00", "350.00"}, {"9001", "", ""}};
    for (const auto &c : cases) {
        const auto *line = find(lines, c.code);
        ASSERT_NE(line, nullptr) << c.code;
        EXPECT_EQ(BalanceTable::cellText(*line, 3), QString::fromUtf8(c.opening)) << c.code;
        EXPECT_EQ(BalanceTable::cellText(*line, 6), QString::fromUtf8(c.closing)) << c.code;
    }
    // No voucher row: the movement cells stay empty.
    EXPECT_EQ(BalanceTable::cellText(*find(lines, "1001"), 4), QString());
}

} // namespace
