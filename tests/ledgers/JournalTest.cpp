// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/Journal.h"
#include "ledgers/LedgerBooks.h"

namespace {

// period(month) builds a condition 期间 = month over the voucher fields, which both Journal::lines
// and Journal::open accept.
class JournalTest : public LedgerBooks {
protected:
    static QueryConditions::Sql period(int month) {
        QueryConditions conditions(QueryConditions::voucherFields());
        conditions.add({QStringLiteral("期间"), QStringLiteral("="), QString::number(month)});
        return conditions.sql();
    }
};

TEST_F(JournalTest, PeriodConditionListsTheMonthWithNames) {
    buildSampleBooks();
    // Marks voucher 2 of March 8 (two rows) as posted by '002', so the poster column has a value
    // to show.
    m_db->exec("update 凭证 set 记账编号='002' where 入账日期='2012-03-08'");
    Journal journal(*m_db);
    const auto lines = journal.lines(period(3));
    auto cursor = journal.open(period(3));
    ASSERT_TRUE(cursor);
    expectGolden("journal_march", Journal::titles(), int(lines.size()), [&](int row, int column) {
        // The row's sequence number is passed as row + 1, and the user names come from an open
        // cursor.
        return Journal::cellText(lines.at(row), row + 1, column, cursor->names());
    });
    // March holds four vouchers with two rows each.
    ASSERT_EQ(lines.size(), 8u);
    // Posted, not audited: the poster shows, 审核 stays empty.
    EXPECT_EQ(Journal::cellText(lines[2], 3, 21, cursor->names()), QStringLiteral("002"));
    EXPECT_EQ(Journal::cellText(lines[2], 3, 22, cursor->names()), QString());
}

TEST_F(JournalTest, CursorReadsInBatchesAndAnEmptyConditionListsNothing) {
    buildSampleBooks();
    Journal journal(*m_db);
    QueryConditions all(QueryConditions::voucherFields());
    all.add({QStringLiteral("凭证编号"), QStringLiteral(">"), QStringLiteral("0")});
    auto cursor = journal.open(all.sql());
    std::vector<Journal::Line> read;
    while (!cursor->atEnd()) {
        // Over the 16 sample rows, next(5) is expected to return batches such as 5, 5, 5 and 1
        // until atEnd turns true.
        auto batch = cursor->next(5);
        EXPECT_LE(batch.size(), 5u);
        read.insert(read.end(), batch.begin(), batch.end());
    }
    ASSERT_EQ(read.size(), 16u);
    EXPECT_EQ(read.front().date, QDate(2012, 1, 5));
    EXPECT_EQ(read.back().date, QDate(2012, 3, 20));
    // An empty condition gives no cursor and no lines.
    EXPECT_EQ(journal.open({}), nullptr);
    EXPECT_TRUE(journal.lines({}).empty());
}

} // namespace
