// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/Settlements.h"
#include "data/BooksIntegrity.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "partners/OpenItems.h"
#include "partners/PartnerBooks.h"

namespace {

// Books with one partner, C01 under account 1122: invoices of 100 in January and 200 in February
// on the debit side, and a receipt of 250 in March on the credit side that settles them.
class SettlementsTest : public PartnerBooks {
protected:
    void SetUp() override {
        PartnerBooks::SetUp();
        addProject(QStringLiteral("C01"), QStringLiteral("客户甲"));
        addPartnerLine(1, "2012-01-05", "1122", "C01", 100, 0, QStringLiteral("发票一"));
        addPartnerLine(2, "2012-02-05", "1122", "C01", 200, 0, QStringLiteral("发票二"));
        addPartnerLine(3, "2012-03-01", "1122", "C01", 0, 250, QStringLiteral("收款"));
    }
    // Returns the open items of account 1122 as at 31 March. Only the first partner's items are
    // returned, and the list is empty when no partner has anything left open.
    std::vector<OpenItem> openItems() {
        const auto partners = OpenItems(*m_db, m_session)
                                  .asOf(PartnerScope{{QStringLiteral("1122")}}, QDate(2012, 3, 31));
        return partners.empty() ? std::vector<OpenItem>{} : partners[0].items;
    }
    // Settles one item against one settling line. An empty amount asks for as much as both still
    // have open.
    Settlements::Outcome settle(LineRef settling, LineRef item, std::optional<Money> amount) {
        return Settlements(*m_db, m_session)
            .settle({QStringLiteral("1122"), QStringLiteral("C01"), settling, {{item, amount}}});
    }
    QString lastAction() { return OperationLog::entries(*m_db).back().action; }
};

TEST_F(SettlementsTest, SettleIsStoredLoggedAndUndone) {
    // Oldest first: the payment takes the January invoice and 150 of February's.
    ASSERT_EQ(openItems().size(), 1u);
    // 250 less 100 for January leaves 150 for February, so 200 − 150 = 50 stays open.
    EXPECT_EQ(openItems()[0].open, money(50));

    // Without an amount the line settles as much as both have left.
    const auto outcome = settle({3, 3, 1}, {2, 2, 1}, std::nullopt);
    ASSERT_EQ(outcome.result, Settlements::Result::Saved) << outcome.message();
    EXPECT_EQ(lastAction(), QStringLiteral("往来核销"));
    // The log keeps the settlements' digest: a change behind the program shows, this does not.
    const auto settlementsNamed = [&] {
        return booksIntegrity::problems(*m_db, 2012)
            .join(QLatin1Char('\n'))
            .contains(QStringLiteral("表 往来核销"));
    };
    EXPECT_FALSE(settlementsNamed());
    {
        // The transaction is never committed, so the direct update is gone when the block ends;
        // the records read below still hold 200.00.
        Transaction tampering(*m_db);
        m_db->exec(QStringLiteral("update 往来核销 set 金额=1"));
        EXPECT_TRUE(settlementsNamed());
    }
    const auto records = Settlements(*m_db, m_session).records(PartnerScope{{"1122"}});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(
        Settlements::cells(records[0]).mid(0, 6),
        (QStringList{QString::number(outcome.number), "1122", "C01", "3-3", "2-2", "200.00"}));
    // With February settled in full, the 50 the receipt has left goes to January: 100 − 50 = 50
    // open.
    const auto open = openItems();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].date, QDate(2012, 1, 5));
    EXPECT_EQ(open[0].open, money(50));

    // Undoing logs its own action and keeps the digest in step. It brings back the oldest-first
    // result, February open with 50. A second undo of the same number finds nothing.
    EXPECT_EQ(Settlements(*m_db, m_session).undo(outcome.number), Settlements::Result::Undone);
    EXPECT_EQ(lastAction(), QStringLiteral("取消往来核销"));
    EXPECT_FALSE(settlementsNamed());
    EXPECT_TRUE(Settlements(*m_db, m_session).records(PartnerScope{{"1122"}}).empty());
    EXPECT_EQ(openItems()[0].date, QDate(2012, 2, 5));
    EXPECT_EQ(Settlements(*m_db, m_session).undo(outcome.number), Settlements::Result::NotFound);
}

TEST_F(SettlementsTest, RefusalsStoreNothing) {
    // Each case is refused with its own result. A debit line cannot settle, and a line cannot
    // settle itself. References to lines that are not there are refused. 201 is more than the 200
    // the February invoice holds, and zero is no amount.
    const struct {
        LineRef settling;
        LineRef item;
        std::optional<Money> amount;
        Settlements::Result result;
    } cases[] = {
        {{1, 1, 1}, {2, 2, 1}, std::nullopt, Settlements::Result::NotSettling},
        {{3, 3, 1}, {3, 3, 1}, std::nullopt, Settlements::Result::NotAnItem},
        {{3, 9, 1}, {2, 2, 1}, std::nullopt, Settlements::Result::NoSettlingLine},
        {{3, 3, 1}, {2, 7, 1}, std::nullopt, Settlements::Result::NoItem},
        {{3, 3, 1}, {2, 2, 1}, money(201), Settlements::Result::TooMuch},
        {{3, 3, 1}, {2, 2, 1}, money(0), Settlements::Result::BadAmount},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settle(c.settling, c.item, c.amount).result, c.result) << c.settling.text();
    // What one settlement took is no longer there for the next.
    ASSERT_EQ(settle({3, 3, 1}, {1, 1, 1}, money(100)).result, Settlements::Result::Saved);
    EXPECT_EQ(settle({3, 3, 1}, {2, 2, 1}, money(151)).result, Settlements::Result::TooMuch);
    EXPECT_EQ(Settlements(*m_db, m_session).records(PartnerScope{{"1122"}}).size(), 1u);

    // A preparer may not settle, even an amount that would fit.
    actAs(QStringLiteral("9"), QStringLiteral("制单员"), Permission::Preparer);
    EXPECT_EQ(settle({3, 3, 1}, {2, 2, 1}, money(10)).result, Settlements::Result::NotPermitted);
}

} // namespace
