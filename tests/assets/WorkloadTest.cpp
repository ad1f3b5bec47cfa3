// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Workload.h"
#include "assets/AssetFixture.h"

namespace {

class WorkloadTest : public AssetFixture {
protected:
    // Builds a new Workload on each call, so every load and save reads the database as the
    // previous step left it.
    Workload workload() { return Workload(*m_db, m_session); }
    // Keeps the order of the lines, so a test checks both which assets are listed and in what
    // order.
    static QStringList codes(const std::vector<Workload::Line> &lines) {
        QStringList result;
        for (const auto &line : lines)
            result << line.code;
        return result;
    }
};

TEST_F(WorkloadTest, ListsWorkloadAssetsWithWorkLeft) {
    addAsset({QStringLiteral("W1"), QStringLiteral("挖掘机"), 2, 10000, 0, 0, 0, 2000,
              QStringLiteral("2011-01-01")});
    addAsset({QStringLiteral("S1"), QStringLiteral("直线法的"), 1, 100, 0, 0, 0, 0,
              QStringLiteral("2011-01-01")});
    addAsset({QStringLiteral("W2"), QStringLiteral("三月买的"), 2, 500, 0, 0, 0, 0, {}});
    addAsset({QStringLiteral("W3"), QStringLiteral("没买的"), 2, 500, 0, 0, 0, 0, {}});
    buy(QStringLiteral("W2"), QStringLiteral("800"), QDate(2012, 3, 8), 1);
    addWorkload(QStringLiteral("W1"), 1, 3000);
    openPeriod(3);

    std::vector<Workload::Line> march = workload().load(3);
    EXPECT_EQ(codes(march), (QStringList{"W1", "W3"})); // W2 enters the books in March
    // W1's remaining work after the 3000 recorded for period 1.
    EXPECT_DOUBLE_EQ(march[0].remaining, 5000);
    // Nothing has been entered for period 3 yet, so the optional workload is empty.
    EXPECT_FALSE(march[0].workload);
    EXPECT_EQ(march[0].position, 1);
    EXPECT_EQ(march[1].position, 3); // places among the workload assets, gaps kept
    EXPECT_EQ(march[0].entryDate, QStringLiteral("2011-01-01"));
    EXPECT_EQ(codes(workload().load(4)), (QStringList{"W1", "W2", "W3"}));
    // The second argument filters by name: only 挖掘机 contains 挖掘.
    EXPECT_EQ(codes(workload().load(3, QStringLiteral("挖掘"))), QStringList{"W1"});

    // 6000 is more than the 5000 left, so the save is refused as Negative and writes no 工作量 row
    // for period 3.
    march[0].workload = 6000;
    const Workload::SaveReport refused = workload().save(3, march);
    EXPECT_EQ(refused.result, Workload::SaveResult::Negative);
    EXPECT_EQ(count(QStringLiteral("工作量"), QStringLiteral("折旧期间=3")), 0);

    // Used up after period 2: gone from period 3 on.
    addWorkload(QStringLiteral("W1"), 2, 5000);
    EXPECT_EQ(codes(workload().load(3)), QStringList{"W3"});
    // Period 2 still lists W1, because its work only ran out with the period 2 entry.
    EXPECT_EQ(codes(workload().load(2)), (QStringList{"W1", "W2", "W3"}));
}

// A save writes one 工作量 row per listed asset: W2, which was given no figure, is stored as 0.
// Saving the same period again replaces the rows instead of adding to them.
TEST_F(WorkloadTest, SaveStoresEveryListedAssetOncePerPeriod) {
    addAsset({QStringLiteral("W1"), QStringLiteral("挖掘机"), 2, 10000, 0, 0, 0, 0,
              QStringLiteral("2011-01-01")});
    addAsset({QStringLiteral("W2"), QStringLiteral("吊车"), 2, 100, 0, 0, 0, 0,
              QStringLiteral("2011-01-01")});
    openPeriod(2);
    std::vector<Workload::Line> lines = workload().load(2);
    lines[0].workload = 120;

    // Period 2 is the open one, so saving period 1 is refused and nothing is written.
    EXPECT_EQ(workload().save(1, lines).result, Workload::SaveResult::NotCurrentPeriod);
    EXPECT_EQ(count(QStringLiteral("工作量")), 0);

    EXPECT_EQ(workload().save(2, lines).result, Workload::SaveResult::Saved);
    lines[0].workload = 130;
    EXPECT_EQ(workload().save(2, lines).result, Workload::SaveResult::Saved);
    // Two saves of two lines still leave two rows, and W1 holds the later 130.
    EXPECT_EQ(count(QStringLiteral("工作量")), 2);
    EXPECT_DOUBLE_EQ(
        m_db->scalar(QStringLiteral("select 月工作量 from 工作量 where 资产编码='W1'")).toDouble(),
        130);
    EXPECT_DOUBLE_EQ(
        m_db->scalar(QStringLiteral("select 月工作量 from 工作量 where 资产编码='W2'")).toDouble(),
        0);
    EXPECT_DOUBLE_EQ(*workload().load(2)[0].workload, 130);
}

} // namespace
