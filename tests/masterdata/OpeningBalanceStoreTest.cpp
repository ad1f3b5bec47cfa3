// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/OpeningBalanceStore.h"
#include "support/TestBooks.h"

#include <QSqlQuery>

namespace {

using SaveResult = GridStore::SaveResult;
using Match = OpeningBalanceStore::Match;

class OpeningBalanceStoreTest : public TestBooks {
protected:
    // The projects and the asset the rows below are split by: a save names only codes the
    // books hold.
    void SetUp() override {
        TestBooks::SetUp();
        for (const char *project : {"P1", "P2", "P3", "P'1", "S1"})
            m_db->exec(QStringLiteral("insert into 项目 (项目编码, 项目名称) values (?, '项目')"),
                       {QString::fromUtf8(project)});
        m_db->exec(QStringLiteral("insert into 资产 (资产编码, 资产名称) values ('A1', '车床')"));
    }
    // An opening row written directly; a null pointer leaves the code NULL.
    void opening(const char *account, const char *asset, const char *main, const char *secondary,
                 double debit, double credit = 0) {
        auto code = [](const char *v) {
            return v ? QVariant(QString::fromUtf8(v)) : Database::textOrNull(QString());
        };
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 资产编码, 主项目编码, "
                                  "次项目编码, 借方合计, 贷方合计) values (0,?,?,?,?,?,?)"),
                   {code(account), code(asset), code(main), code(secondary), centsOf(debit),
                    centsOf(credit)});
    }
    // Every period-0 row as "account|asset|main|secondary|debit|credit", NULL shown as "-".
    QStringList rows() {
        QStringList out;
        QSqlQuery q = m_db->exec(QStringLiteral(
            "select coalesce(科目编码,'-'), coalesce(资产编码,'-'), "
            "coalesce(主项目编码,'-'), coalesce(次项目编码,'-'), 借方合计, 贷方合计, "
            "入库合计, 出库合计 from 结账 where 结账期间=0 order by rowid"));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << (c == 4 || c == 5 ? Money::fromStored(q.value(c)).plainText()
                                           : q.value(c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The loaded grid row that shows this key.
    MasterDataRow loaded(const QStringList &key) {
        for (const MasterDataRow &row : OpeningBalanceStore(*m_db, m_session.user).load()) {
            if (row.cells.mid(0, 4) == key)
                return row;
        }
        ADD_FAILURE() << key.join(',').toStdString();
        return {};
    }
    static MasterDataRow edited(MasterDataRow row, const QString &debit) {
        row.marker = QStringLiteral("#");
        row.cells[4] = debit;
        return row;
    }
};

TEST_F(OpeningBalanceStoreTest, KeyConditionsNameFilledCellsOrEveryCell) {
    QVariantList values;
    EXPECT_EQ(OpeningBalanceStore::keyCondition({"1001", "", "P1", ""}, Match::FilledCells, values),
              QStringLiteral("科目编码=? and 主项目编码=? and 结账期间=0"));
    EXPECT_EQ(values, (QVariantList{"1001", "P1"}));
    values.clear();
    EXPECT_EQ(OpeningBalanceStore::keyCondition({"1001", "", "P1", ""}, Match::Exact, values),
              QStringLiteral("科目编码=? and coalesce(资产编码, '')='' and 主项目编码=? and "
                             "coalesce(次项目编码, '')='' and 结账期间=0"));
    EXPECT_EQ(values, (QVariantList{"1001", "P1"}));
}

TEST_F(OpeningBalanceStoreTest, LoadsPeriodZeroInStoredOrderAsText) {
    opening("1122", nullptr, "P1", nullptr, 1234.5);
    opening("1001", nullptr, nullptr, nullptr, 0.1 + 0.2, 7);
    m_db->exec(QStringLiteral("insert into 结账 (结账期间, 科目编码, 借方合计) "
                              "values (1, '1001', 99)")); // a closed month: not shown
    const QList<MasterDataRow> loaded = OpeningBalanceStore(*m_db, m_session.user).load();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.at(0).marker, "1#");
    EXPECT_EQ(loaded.at(0).cells, (QStringList{"1122", "", "P1", "", "1234.5", "0", "0", "0"}));
    EXPECT_EQ(loaded.at(0).loadedKey, (QStringList{"1122", "", "P1", ""}));
    EXPECT_EQ(loaded.at(1).marker, "2#");
    EXPECT_EQ(loaded.at(1).cells, (QStringList{"1001", "", "", "", "0.3", "7", "0", "0"}));
}

TEST_F(OpeningBalanceStoreTest, SavesNewRowsWithNullCodesAndNumbers) {
    OpeningBalanceStore store(*m_db, m_session.user);
    const auto report = store.save({
        {"*", {" 1001 ", "", "", "", "1,234.5", "", " 3 ", ""}},
        {"", {"", "", "", "", "", "", "", ""}}, // blank: skipped
        {"*", {"1122", " ", "P'1", "S1", "", "88", "", ""}},
        {"*", {"2001"}}, // only a code: four zero totals
    });
    EXPECT_EQ(report.result, SaveResult::Saved);
    EXPECT_EQ(report.inserted, 3);
    EXPECT_EQ(rows(), (QStringList{"1001|-|-|-|1234.5|0|3|0", "1122|-|P'1|S1|0|88|0|0",
                                   "2001|-|-|-|0|0|0|0"}));

    // A cell that is not a number, or an amount below the cent, refuses the whole save.
    for (const QStringList &cells : {QStringList{"3001", "", "", "", "1", "", "", "abc"},
                                     QStringList{"3001", "", "", "", "1.005"}}) {
        const auto bad = store.save({{"*", {"3002", "", "", "", "1"}}, {"*", cells}});
        EXPECT_EQ(bad.result, SaveResult::BadNumber) << cells.join(',').toStdString();
        EXPECT_EQ(bad.failedRow, 1);
        EXPECT_FALSE(bad.reason.isEmpty());
    }
    EXPECT_EQ(rows().size(), 3);

    // A row without 科目编码 refuses the whole save before anything is written.
    const auto refused =
        store.save({{"*", {"3001", "", "", "", "1"}}, {"*", {" ", "A1", "", "", "5"}}});
    EXPECT_EQ(refused.result, SaveResult::Incomplete);
    EXPECT_EQ(refused.failedRow, 1);
    EXPECT_EQ(rows().size(), 3);
}

// One account with an unsplit opening row and rows split by project and by asset: updating or
// deleting one grid row changes that row alone, while the duplicate test of new rows matches
// on the filled codes only.
TEST_F(OpeningBalanceStoreTest, SplitAndUnsplitRowsOfOneAccount) {
    opening("1001", nullptr, nullptr, nullptr, 100);
    opening("1001", nullptr, "P1", nullptr, 50);
    opening("1001", "A1", nullptr, nullptr, 30);
    opening("1001", "", "P2", "", 20); // empty texts, as older books may hold
    OpeningBalanceStore store(*m_db, m_session.user);

    ASSERT_EQ(store.save({edited(loaded({"1001", "", "", ""}), "111")}).updated, 1);
    EXPECT_EQ(rows(), (QStringList{"1001|-|-|-|111|0|0|0", "1001|-|P1|-|50|0|0|0",
                                   "1001|A1|-|-|30|0|0|0", "1001||P2||20|0|0|0"}));
    ASSERT_EQ(store.save({edited(loaded({"1001", "", "P1", ""}), "55")}).result, SaveResult::Saved);
    ASSERT_EQ(store.save({edited(loaded({"1001", "", "P2", ""}), "22")}).result,
              SaveResult::Saved); // an empty text matches the empty cell
    EXPECT_EQ(rows(), (QStringList{"1001|-|-|-|111|0|0|0", "1001|-|P1|-|55|0|0|0",
                                   "1001|A1|-|-|30|0|0|0", "1001||P2||22|0|0|0"}));

    // New rows: the unsplit key matches every row of the account; a split key only its own.
    auto dup = store.save({{"*", {"1001", "", "P3", "", "9"}}, {"*", {"1001", "", "", "", "1"}}});
    EXPECT_EQ(dup.result, SaveResult::Duplicate);
    EXPECT_EQ(dup.failedRow, 1);
    EXPECT_EQ(rows().size(), 5); // the row before the duplicate is kept
    EXPECT_EQ(store.save({{"*", {"1001", "A1", "", "", "1"}}}).result, SaveResult::Duplicate);
    EXPECT_EQ(store.save({{"*", {"1001", "", "P1", "", "1"}}}).result, SaveResult::Duplicate);

    // Deleting the unsplit row leaves the split rows; deleting a split row leaves the others.
    EXPECT_EQ(store.removeRows({loaded({"1001", "", "", ""})}).deleted, 1);
    EXPECT_EQ(store.removeRows({loaded({"1001", "A1", "", ""})}).deleted, 1);
    EXPECT_EQ(rows(),
              (QStringList{"1001|-|P1|-|55|0|0|0", "1001||P2||22|0|0|0", "1001|-|P3|-|9|0|0|0"}));
    // Still refused without the unsplit row: a split row of the account exists.
    EXPECT_EQ(store.save({{"*", {"1001"}}}).result, SaveResult::Duplicate);

    // A grid row of four empty key cells deletes nothing; an unsaved row deletes what it
    // shows, exactly.
    EXPECT_EQ(store.removeRows({{"", {"", "", "", "", "5"}}}).deleted, 0);
    EXPECT_EQ(store.removeRows({{"*", {" 1001 ", "", "P1", ""}}}).deleted, 1);
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(OpeningBalanceStoreTest, ReverseOrderRefusesTheUnsplitRow) {
    OpeningBalanceStore store(*m_db, m_session.user);
    // 1001 with main project P1 is accepted while an unsplit row exists …
    ASSERT_EQ(store.save({{"*", {"1001", "", "", "", "100"}}}).result, SaveResult::Saved);
    EXPECT_EQ(store.save({{"*", {"1001", "", "P1", "", "50"}}}).result, SaveResult::Saved);
    // … but in the reverse order the unsplit row is refused.
    m_db->exec(QStringLiteral("delete from 结账"));
    ASSERT_EQ(store.save({{"*", {"1001", "", "P1", "", "50"}}}).result, SaveResult::Saved);
    EXPECT_EQ(store.save({{"*", {"1001", "", "", "", "100"}}}).result, SaveResult::Duplicate);
}

TEST_F(OpeningBalanceStoreTest, UpdateUsesTheLoadedKeyNotTheCellsShown) {
    opening("1001", nullptr, nullptr, nullptr, 100);
    opening("1002", nullptr, nullptr, nullptr, 200);
    OpeningBalanceStore store(*m_db, m_session.user);
    MasterDataRow row = edited(loaded({"1001", "", "", ""}), "150");
    row.cells[0] = QStringLiteral("1002"); // a changed code cell does not move the update
    ASSERT_EQ(store.save({row}).result, SaveResult::Saved);
    EXPECT_EQ(rows(), (QStringList{"1001|-|-|-|150|0|0|0", "1002|-|-|-|200|0|0|0"}));
}

// Every balance sums an account's sub-accounts by prefix, and reports list only the codes of
// the books: an opening row on any other code would be in no report, so the save refuses it
// before anything is stored.
TEST_F(OpeningBalanceStoreTest, RefusesCodesTheBooksCannotCarry) {
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) "
                              "values ('100201', '工商银行', '资产')"));
    OpeningBalanceStore store(*m_db, m_session.user);
    const struct {
        QStringList key;
        const char *reason;
    } cases[] = {
        {{"9999"}, "科目 9999 不存在"},
        {{"1002"}, "科目 1002 有下级科目, 期初余额请录入到末级科目"},
        {{"10020"}, "科目 10020 不存在"},
        {{"1601", "ZZ9"}, "资产 ZZ9 不存在"},
        {{"1601", "a1"}, "资产 a1 不存在"}, // codes are exact texts
        {{"1122", "", "P9"}, "主项目 P9 不存在"},
        {{"1122", "", "P1", "S9"}, "次项目 S9 不存在"},
        {{"9999", "ZZ9"}, "科目 9999 不存在"}, // the account first
    };
    for (const auto &c : cases) {
        const QStringList cells = c.key + QStringList(8 - c.key.size(), QStringLiteral("5"));
        // A good row before the refused one, a blank row between: nothing is stored.
        const auto report =
            store.save({{"*", {"100201", "", "", "", "5"}}, {"", {}}, {"*", cells}});
        EXPECT_EQ(report.result, SaveResult::BadCode) << c.reason;
        EXPECT_EQ(report.failedRow, 2) << c.reason;
        EXPECT_EQ(report.reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(rows(), QStringList()) << c.reason;
    }

    // The lowest level, the asset and both projects, as the books hold them, are stored.
    const auto saved = store.save({{"*", {"100201", "", "", "", "5"}},
                                   {"*", {" 1601 ", "A1", "", "", "9"}},
                                   {"*", {"1122", "", "P1", "S1", "3"}}});
    EXPECT_EQ(saved.result, SaveResult::Saved);
    EXPECT_EQ(saved.inserted, 3);

    // A row stored before its account had sub-accounts cannot be saved again as it stands.
    opening("1002", nullptr, nullptr, nullptr, 100);
    const auto stale = store.save({edited(loaded({"1002", "", "", ""}), "150")});
    EXPECT_EQ(stale.result, SaveResult::BadCode);
    EXPECT_EQ(stale.reason, QStringLiteral("科目 1002 有下级科目, 期初余额请录入到末级科目"));
    EXPECT_TRUE(m_db->exists(QStringLiteral(
        "select 1 from 结账 where 结账期间=0 and 科目编码='1002' and 借方合计=10000")));
}

} // namespace
