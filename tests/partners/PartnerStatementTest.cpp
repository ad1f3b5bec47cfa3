// SPDX-License-Identifier: GPL-3.0-or-later
#include "partners/PartnerStatement.h"
#include "ledgers/DetailLedger.h"
#include "partners/Aging.h"
#include "partners/PartnerBooks.h"

namespace {

class PartnerStatementTest : public PartnerBooks {
protected:
    // Two sub-accounts of 1122 and two customers with openings, then six lines over three months,
    // with periods 1 and 2 closed.
    void SetUp() override {
        PartnerBooks::SetUp();
        addAccount(QStringLiteral("112201"), QStringLiteral("货款"), QStringLiteral("资产"));
        addAccount(QStringLiteral("112202"), QStringLiteral("质保金"), QStringLiteral("资产"));
        addProject(QStringLiteral("C01"), QStringLiteral("客户甲"));
        addProject(QStringLiteral("C02"), QStringLiteral("客户乙"));
        addOpening(QStringLiteral("112201"), 500, 0, QStringLiteral("C01"));
        addOpening(QStringLiteral("112201"), 70, 0, QStringLiteral("C02"));
        addPartnerLine(1, "2012-01-08", "112201", "C01", 1000, 0);
        addPartnerLine(2, "2012-01-20", "112202", "C01", 50, 0);
        addPartnerLine(3, "2012-02-03", "112201", "C01", 0, 800);
        addPartnerLine(4, "2012-02-15", "112201", "C02", 300, 0);
        addPartnerLine(5, "2012-03-09", "112201", "C01", 400, 0);
        addPartnerLine(6, "2012-03-25", "112201", "C01", 0, 120.5);
        closeThrough(2);
    }
    // Any account starting with 1122, for one partner as main project, so both sub-accounts count.
    static QueryConditions::Sql partnerCondition(const QString &partner) {
        QueryConditions conditions(QueryConditions::codeFields());
        conditions.add({QStringLiteral("科目编码"), QStringLiteral("起始于"), "1122"});
        conditions.add({QStringLiteral("主项目编码"), QStringLiteral("="), partner});
        return conditions.sql();
    }
};

TEST_F(PartnerStatementTest, BalancesAgreeWithTheDetailLedgerForThePartner) {
    for (const QString &partner : {QStringLiteral("C01"), QStringLiteral("C02")}) {
        // Each start month from 1 to 3 is checked against the ledger from that month.
        for (int from = 1; from <= 3; ++from) {
            const auto ledger =
                DetailLedger(*m_db, m_session).fill(partnerCondition(partner), from, 3);
            const PartnerStatement statement =
                PartnerStatements(*m_db, m_session)
                    .compute(PartnerScope{{"1122"}}, partner, QDate(2012, from, 1),
                             QDate(2012, 3, 31));
            EXPECT_EQ(statement.opening, *ledger.front().balance) << partner << from;
            EXPECT_EQ(statement.closing, *ledger.back().balance) << partner << from;
            // The ledger has one more row than the statement has lines, its opening row, so
            // statement line i matches ledger row i + 1.
            ASSERT_EQ(statement.lines.size() + 1, ledger.size());
            for (size_t i = 0; i < statement.lines.size(); ++i)
                EXPECT_EQ(statement.lines[i].balance, *ledger[i + 1].balance);
        }
    }
}

TEST_F(PartnerStatementTest, StatementListsOpenItemsAndTheConfirmation) {
    const PartnerStatement statement =
        PartnerStatements(*m_db, m_session)
            .compute(PartnerScope{{"1122"}}, "C01", QDate(2012, 2, 1), QDate(2012, 3, 31));
    // 500 + 1000 + 50 before February; 800 paid takes the opening 500 and 300 of January's.
    EXPECT_EQ(statement.opening, money(1550));
    // 1550 - 800 + 400 - 120.5 = 1029.5.
    EXPECT_EQ(statement.closing, money(1029.5));
    const QList<QStringList> rows = statement.tableRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.front(), (QStringList{"2012-2-1", "", "", "期初余额", "", "", "1,550.00"}));
    EXPECT_EQ(rows[1], (QStringList{"2012-2-3", "3", "112201", "往来", "", "800.00", "750.00"}));
    EXPECT_EQ(rows.back(), (QStringList{"2012-3-31", "", "", "期末余额", "", "", "1,029.50"}));
    // The 1,000 of 2012-01-08 keeps 579.50 after 300 of February's payment and 120.50 of March's.
    // The last column is the days to 2012-03-31: 83, 71 and 22. The open items add up to 1,029.50.
    EXPECT_EQ(statement.itemRows(),
              (QList<QStringList>{{"2012-1-8", "1", "112201", "往来", "1,000.00", "579.50", "83"},
                                  {"2012-1-20", "2", "112202", "往来", "50.00", "50.00", "71"},
                                  {"2012-3-9", "5", "112201", "往来", "400.00", "400.00", "22"}}));
    const ReportDocument document = statement.document(QStringLiteral("测试公司"));
    EXPECT_EQ(document.columnCount(), 7);
    // The last row carries the confirmation sentence with the closing balance.
    EXPECT_TRUE(document.rows.back().value(3).startsWith(
        QStringLiteral("截至 2012-3-31 贵单位尚欠我单位 1,029.50 元.")));

    const AgingReport aging =
        Aging(*m_db, m_session).compute(PartnerScope{{"1122"}}, QDate(2012, 3, 31));
    // 370 is C02's 70 opening plus its 300 invoice.
    EXPECT_EQ(aging.net(), money(1029.5 + 370));
    EXPECT_EQ(PartnerStatements(*m_db, m_session)
                  .partnersWithBalance(PartnerScope{{"1122"}}, QDate(2012, 3, 31)),
              (QStringList{"C01", "C02"}));
}

} // namespace
