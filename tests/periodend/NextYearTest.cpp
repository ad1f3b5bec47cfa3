// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/NextYear.h"
#include "assets/Depreciation.h"
#include "data/AccountSetTemplate.h"
#include "data/OperationLog.h"
#include "data/Schema.h"
#include "data/SqlDates.h"
#include "data/Transaction.h"
#include "ledgers/BalanceTable.h"
#include "ledgers/DetailLedger.h"
#include "login/AccountSetIndex.h"
#include "periodend/PeriodClosing.h"
#include "statements/StatementEngine.h"
#include "statements/StatementLayoutStore.h"
#include "support/TestBooks.h"
#include "voucher/QueryConditions.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

// A year of 2012 kept to its end: sub-accounts, a project, a cash-flow item, two assets (one
// owned before the year, one bought in March), a second user; months 1–11 closed, income and
// expenses carried forward, the year's profit moved to 3104 and December posted and audited.
class NextYearTest : public TestBooks {
protected:
    // The first cash-flow item by rowid, attached to December's cash line.
    void SetUp() override {
        TestBooks::SetUp();
        m_item =
            m_db->scalar(QStringLiteral("select 流量编码 from 流量 order by rowid")).toString();
    }

    // Writes one voucher line already made, posted and audited by the administrator; cash attaches
    // the cash-flow item.
    void line(int number, const char *date, const char *account, double debit, double credit,
              const char *asset = nullptr, const char *main = nullptr, bool cash = false) {
        const QString admin = accountSetTemplate::kAdministratorNumber;
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, 凭证摘要, 科目编码, "
                                  "借方金额, 贷方金额, 资产编码, 主项目编码, 流量编码, 制单编号, "
                                  "记账编号, 审核编号) values (?,?,'摘要',?,?,?,?,?,?,?,?,?)"),
                   {number, QString::fromUtf8(date), QString::fromUtf8(account), centsOf(debit),
                    centsOf(credit), Database::textOrNull(QString::fromUtf8(asset)),
                    Database::textOrNull(QString::fromUtf8(main)),
                    cash ? QVariant(m_item) : Database::textOrNull(QString()), admin, admin,
                    admin});
    }
    // An opening balance is a period-0 closing row, with its quantity totals set to 0.
    void opening(const char *account, double debit, double credit, const char *asset = nullptr) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 借方合计, "
                                  "贷方合计, 入库合计, 出库合计) values (0,?,?,?,?,0,0)"),
                   {QString::fromUtf8(account), Database::textOrNull(QString::fromUtf8(asset)),
                    centsOf(debit), centsOf(credit)});
    }
    // Closes a month as closing does: a row marking it, then its vouchers' grouped totals.
    void close(int month) {
        // The month's marker row, with no account and zero totals.
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 借方合计, 贷方合计, 入库合计, "
                                  "出库合计) values (?, 0, 0, 0, 0)"),
                   {month});
        // The month comes first in the parameters, then its date bounds for the grouped-totals
        // query.
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                                  "次项目编码, 借方合计, 贷方合计, 入库合计, 出库合计) "
                                  "select ?, 合计.* from (") +
                       PeriodClosing::groupedVoucherTotalsSql() + QStringLiteral(") 合计"),
                   QVariantList{month} + sqlDates::monthBounds(2012, month));
    }

    void keepTheYear() {
        m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别, 流量) values "
                                  "('100201', '工商银行', '资产', 1), "
                                  "('100202', '建设银行', '资产', 1)"));
        m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values ('P1', '项目一')"));
        m_db->exec(QStringLiteral(
            "insert into 资产 (资产编码, 资产名称, 入账日期, 年初原值, 年初折旧, 年初月份工作量, "
            "总月份工作量, 残值率, 折旧码) values ('A1', '办公楼', '2011-01-15', 1200000, "
            "100000, 10, 120, 0, 1), ('A2', '货车', null, 0, 0, 0, 60, 0, 1)"));
        for (int month = 1; month <= 11; ++month) {
            m_db->exec(QStringLiteral("insert into 折旧 (资产编码, 折旧期间, 月折旧) values "
                                      "('A1', ?, 10000)"),
                       {month});
            if (month >= 4)
                m_db->exec(QStringLiteral("insert into 折旧 (资产编码, 折旧期间, 月折旧) values "
                                          "('A2', ?, 10000)"),
                           {month});
        }
        addUser(QStringLiteral("002"), QStringLiteral("张三"), QStringLiteral("pw"),
                QStringLiteral("审核"));

        // The openings balance: debits of 10000 + 8000 + 12000 = 30000 against credits of 1000 +
        // 29000.
        opening("100201", 10000, 0);
        opening("100202", 8000, 0);
        opening("1601", 12000, 0, "A1");
        opening("1602", 0, 1000);
        opening("3001", 0, 29000);
        line(1, "2012-03-10", "1601", 6000, 0, "A2");
        line(1, "2012-03-10", "100202", 0, 6000);
        line(1, "2012-05-20", "1122", 500, 0, nullptr, "P1");
        line(1, "2012-05-20", "5001", 0, 500);
        line(2, "2012-05-31", "5001", 500, 0); // the carry-forward
        line(2, "2012-05-31", "3103", 0, 500);
        // Expenses of 1900 in November are carried to 3103 the same day. With May's income of 500,
        // the year ends at a loss of 1400.
        line(1, "2012-11-30", "5602", 1900, 0);
        line(1, "2012-11-30", "1602", 0, 1900);
        line(2, "2012-11-30", "3103", 1900, 0);
        line(2, "2012-11-30", "5602", 0, 1900);
        // Months 1–11 are closed after their lines are in, so their totals include them; December
        // stays open.
        for (int month = 1; month <= 11; ++month)
            close(month);
        // A cash receipt of 888.88 in December, which becomes the cash-flow statement's last
        // figure next year.
        line(1, "2012-12-05", "100201", 888.88, 0, nullptr, nullptr, true);
        line(1, "2012-12-05", "3001", 0, 888.88);
        line(2, "2012-12-31", "3104", 1400, 0); // the year's loss out of 本年利润
        line(2, "2012-12-31", "3103", 0, 1400);
        m_session.currentPeriod = 12;
    }

    // Creates the next set as 测试账套 2013 with database name test2013, the names the tests later
    // look it up by.
    NextYear::Outcome makeNextYear() {
        AccountSetIndex index(*m_index);
        return NextYear(*m_db, m_session, *m_directory, index)
            .create({QStringLiteral("测试账套 2013"), QStringLiteral("test2013")});
    }

    // The new set, logged in as the administrator.
    void openNextYear() {
        // Opens the new set's own file and acts there as the same user, in period 1.
        const auto info = AccountSetIndex(*m_index).find(QStringLiteral("测试账套 2013"));
        ASSERT_TRUE(info);
        m_next.accountSet = *info;
        m_next.databasePath = m_directory->accountSetPath(info->databaseName);
        m_next.user = m_session.user;
        m_next.currentPeriod = 1;
        m_nextDb = schema::openAccountSet(m_next.databasePath);
    }

    // Returns every column the schema lists for the table, row by row in rowid order, so two
    // databases can be compared whole.
    static QList<QVariantList> rowsOf(Database &db, const QString &table) {
        QList<QVariantList> rows;
        const QStringList columns = schema::columnsOf(table);
        QSqlQuery query = db.exec(QStringLiteral("select %1 from %2 order by rowid")
                                      .arg(columns.join(QStringLiteral(", ")), table));
        while (query.next()) {
            QVariantList row;
            for (int c = 0; c < columns.size(); ++c)
                row << query.value(c);
            rows << row;
        }
        return rows;
    }

    // Returns the given column of the first row whose first cell contains the caption. A missing
    // caption yields a text naming it, so a failure shows which caption was absent.
    static QString cellOf(const QList<QStringList> &rows, const QString &caption, int column) {
        for (const QStringList &row : rows) {
            if (row.value(0).contains(caption))
                return row.value(column);
        }
        return QStringLiteral("(没有 %1)").arg(caption);
    }

    QString m_item;
    Session m_next;
    std::unique_ptr<Database> m_nextDb;
};

TEST_F(NextYearTest, ClosingFiguresBecomeTheNextYearsOpeningsAtEveryLevel) {
    keepTheYear();
    const NextYear::Outcome outcome = makeNextYear();
    ASSERT_EQ(outcome.result, NextYear::Result::Created) << outcome.message();
    openNextYear();
    EXPECT_EQ(m_next.accountSet.startYear, 2013);
    EXPECT_EQ(m_next.accountSet.startPeriod, 1);
    EXPECT_EQ(m_next.accountSet.companyName, m_session.accountSet.companyName);

    // Every account of the chart, sub-accounts included: last year's closing is this one's
    // opening, to the cent.
    const auto closing = BalanceTable(*m_db, m_session).fill(QString(), true, 12, 12);
    const auto opening = BalanceTable(*m_nextDb, m_next).fill(QString(), true, 1, 1);
    // Both tables list the same accounts in the same order, so rows are compared by position.
    ASSERT_EQ(closing.size(), opening.size());
    for (size_t i = 0; i < closing.size(); ++i) {
        EXPECT_EQ(opening[i].code, closing[i].code);
        EXPECT_EQ(opening[i].opening.value_or(Money()), closing[i].closing.value_or(Money()))
            << closing[i].code.toStdString();
    }
    QueryConditions bank(QueryConditions::codeFields());
    bank.add({QStringLiteral("科目编码"), QStringLiteral("="), QStringLiteral("100201")});
    const auto ledger = DetailLedger(*m_nextDb, m_next).fill(bank.sql(), 1, 1);
    ASSERT_FALSE(ledger.empty());
    // 100201 opens at 10000 and took 888.88 in December, giving 10888.88.
    EXPECT_EQ(ledger.front().balance, money(10888.88));

    // The balance sheet's 年初数 is last year's 期末数, line by line, and balances.
    const auto sheetOf = [](Database &db, const Session &session, int period) {
        return StatementEngine(db, session)
            .compute(StatementKind::BalanceSheet, period,
                     StatementLayoutStore(db).load(StatementKind::BalanceSheet));
    };
    const auto before = sheetOf(*m_db, m_session, 12);
    const auto after = sheetOf(*m_nextDb, m_next, 1);
    EXPECT_EQ(after.message, QStringLiteral("试算平衡"));
    ASSERT_EQ(before.rows.size(), after.rows.size());
    // Each half of the sheet is checked, column 2 against 3 and 6 against 7; the captions in
    // columns 0 and 4 are printed on failure.
    for (int r = 0; r < before.rows.size(); ++r) {
        EXPECT_EQ(after.rows[r][2], before.rows[r][3]) << before.rows[r][0].toStdString();
        EXPECT_EQ(after.rows[r][6], before.rows[r][7]) << before.rows[r][4].toStdString();
    }
}

TEST_F(NextYearTest, MasterDataUsersLayoutsAndAssetCardsGoOver) {
    keepTheYear();
    ASSERT_EQ(makeNextYear().result, NextYear::Result::Created);
    openNextYear();
    // These tables go over row for row, with every column equal.
    for (const char *table : {"科目", "项目", "流量", "用户", "结转", "打印设置", "资产负债表"})
        EXPECT_EQ(rowsOf(*m_nextDb, QString::fromUtf8(table)),
                  rowsOf(*m_db, QString::fromUtf8(table)))
            << table;

    // The cards start from the values after December; the one bought in March takes the
    // date of its voucher, and depreciation goes on where it stopped.
    QSqlQuery cards =
        m_nextDb->exec(QStringLiteral("select 资产编码, 入账日期, 年初原值, 年初折旧, "
                                      "年初月份工作量 from 资产 order by 资产编码"));
    QStringList seen;
    while (cards.next()) {
        QStringList card;
        for (int c = 0; c < 5; ++c)
            card << cards.value(c).toString();
        seen << card.join(QLatin1Char('|'));
    }
    // For A1, year-start depreciation is 100000 + 11 × 10000 = 210000 and the workload 10 + 11 =
    // 21. For A2, the March voucher's 6000.00 is 600000 cents, and the 8 months from April give
    // 80000 and 8.
    EXPECT_EQ(seen,
              (QStringList{"A1|2011-01-15|1200000|210000|21", "A2|2012-03-10|600000|80000|8"}));
    Depreciation depreciation(*m_nextDb, m_next);
    std::vector<Depreciation::Line> lines = depreciation.load(1);
    depreciation.compute(lines, 1);
    ASSERT_EQ(lines.size(), 2u);
    // Both cards go on at 100.00 for January.
    EXPECT_EQ(lines[0].amount, money(100));
    EXPECT_EQ(lines[1].amount, money(100));

    // Last year's figures in the columns that hold them.
    const QList<QStringList> income =
        StatementLayoutStore(*m_nextDb).load(StatementKind::IncomeStatement);
    // Income of 500 in May; net profit is 500 − 1900 = −1400.
    EXPECT_EQ(cellOf(income, QStringLiteral("营业收入"), 4), QStringLiteral("500.00"));
    EXPECT_EQ(cellOf(income, QStringLiteral("净利润"), 4), QStringLiteral("-1,400.00"));
    const QList<QStringList> cash =
        StatementLayoutStore(*m_nextDb).load(StatementKind::CashFlowStatement);
    ASSERT_FALSE(cash.isEmpty());
    EXPECT_EQ(cash.last()[4], QStringLiteral("888.88"));

    // Both logs say where the books went and came from.
    const auto entries = OperationLog::entries(*m_nextDb);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().action, QStringLiteral("创建账套"));
    EXPECT_TRUE(
        entries.front().content.contains(QStringLiteral("由账套 测试账套 (2012 年) 结转下年")))
        << entries.front().content.toStdString();
    EXPECT_EQ(OperationLog::entries(*m_db).back().action, QStringLiteral("结转下年"));
    EXPECT_TRUE(OperationLog::chainProblems(*m_nextDb).isEmpty());
}

TEST_F(NextYearTest, AYearNotReadyIsRefusedWithEveryReasonAndNothingMade) {
    struct Case {
        const char *name;
        std::function<void(Database &)> spoil;
        const char *reason;
    };
    // Each spoiling is one reason the year is not ready, and the refusal must quote it.
    const std::vector<Case> cases = {
        {"december not audited",
         [](Database &db) {
             db.exec(QStringLiteral("update 凭证 set 审核编号=null where 凭证编号=1 "
                                    "and 入账日期='2012-12-05'"));
         },
         "12 月有 1 张凭证尚未记账或审核 (凭证号 1)"},
        {"november open",
         [](Database &db) { db.exec(QStringLiteral("delete from 结账 where 结账期间=11")); },
         "尚未全部结账 (当前为 11 月)"},
        {"income not carried forward",
         [](Database &db) {
             // Moving the 888.88 from 3001 to 5001 leaves income with a credit balance at year
             // end.
             db.exec(QStringLiteral("update 凭证 set 科目编码='5001' where 科目编码='3001' and "
                                    "入账日期='2012-12-05'"));
         },
         "科目 5001 主营业务收入 年末余额 贷方 888.88"},
        {"profit left in 3103",
         [](Database &db) {
             // Deleting the December transfer leaves the loss of 1400 as a debit in 3103.
             db.exec(QStringLiteral("delete from 凭证 where 入账日期='2012-12-31'"));
         },
         "科目 3103 本年利润 年末余额 借方 1,400.00"},
    };
    keepTheYear();
    // Each case spoils the books inside a transaction that rolls back at the block's end. It then
    // checks that no set was indexed and no file was made.
    for (const Case &c : cases) {
        {
            Transaction transaction(*m_db);
            c.spoil(*m_db);
            const NextYear::Outcome outcome = makeNextYear();
            EXPECT_EQ(outcome.result, NextYear::Result::NotReady) << c.name;
            EXPECT_TRUE(outcome.message().contains(QString::fromUtf8(c.reason)))
                << c.name << ": " << outcome.message().toStdString();
            // transaction not committed: the books are put back for the next case
        }
        EXPECT_FALSE(AccountSetIndex(*m_index).find(QStringLiteral("测试账套 2013"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(m_directory->accountSetPath(QStringLiteral("test2013"))))
            << c.name;
    }
    // With every spoiling undone, the same books are accepted.
    EXPECT_EQ(makeNextYear().result, NextYear::Result::Created);
}

TEST_F(NextYearTest, OnlyAnAuditorMakesTheNextYear) {
    keepTheYear();
    // User 002, acting as a poster, is refused, and nothing is indexed.
    actAs(QStringLiteral("002"), QStringLiteral("张三"), Permission::Poster);
    const NextYear::Outcome outcome = makeNextYear();
    EXPECT_EQ(outcome.result, NextYear::Result::NotAllowed);
    EXPECT_EQ(outcome.message(), QStringLiteral("权限不够"));
    EXPECT_FALSE(AccountSetIndex(*m_index).find(QStringLiteral("测试账套 2013")));
}

// A trailing year in the name and in the database name moves on by one. With no year, the name
// takes a space and the next year, and the database name takes the year alone.
TEST(NextYearNames, TheYearInANameMovesOn) {
    AccountSetInfo info;
    info.startYear = 2026;
    info.name = QStringLiteral("公司2026");
    info.databaseName = QStringLiteral("co2026");
    EXPECT_EQ(NextYear::proposal(info).name, QStringLiteral("公司2027"));
    EXPECT_EQ(NextYear::proposal(info).databaseName, QStringLiteral("co2027"));
    info.name = QStringLiteral("公司");
    info.databaseName = QStringLiteral("co");
    EXPECT_EQ(NextYear::proposal(info).name, QStringLiteral("公司 2027"));
    EXPECT_EQ(NextYear::proposal(info).databaseName, QStringLiteral("co2027"));
}

} // namespace
