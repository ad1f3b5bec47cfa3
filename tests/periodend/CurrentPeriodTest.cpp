// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/CurrentPeriod.h"
#include "support/TestBooks.h"

namespace {

class CurrentPeriodTest : public TestBooks {
protected:
    // Replaces every closing row with one marker per listed period, on account 1001.
    void close(const std::vector<int> &periods) {
        m_db->exec(QStringLiteral("delete from 结账"));
        for (int p : periods)
            m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码) values (?, '1001')"),
                       {p});
    }
};

// The current period is one past the last closed period but never below the start. Period 0, the
// opening balances, counts as no closing, and a closed December still gives 12.
TEST_F(CurrentPeriodTest, FollowsTheLastClosedPeriodNeverBelowTheStart) {
    struct Case {
        const char *label;
        int startPeriod;
        std::vector<int> closed;
        int expected;
    } cases[] = {
        {"nothing closed", 1, {}, 1},
        {"nothing closed, late start", 7, {}, 7},
        {"nothing closed, December start", 12, {}, 12},
        {"opening balances only", 3, {0}, 3},
        {"closings below the start", 7, {0, 3, 4}, 7},
        {"closed up to the start", 7, {0, 7}, 8},
        {"closed up to November", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
        {"stray December closing", 1, {12}, 12},
    };
    for (const Case &c : cases) {
        close(c.closed);
        EXPECT_EQ(derivePeriodState(*m_db, c.startPeriod).currentPeriod, c.expected) << c.label;
    }
}

} // namespace
