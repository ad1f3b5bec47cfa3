// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/MasterDataStore.h"
#include "support/TestBooks.h"

namespace {

// Tests the store directly on the fixture's books, with one definition each for accounts, projects
// and cash-flow items. Each definition names its table and code field.
class MasterDataStoreTest : public TestBooks {
protected:
    MasterDataDefinition m_accounts = MasterDataDefinition::accounts();
    MasterDataDefinition m_projects = MasterDataDefinition::projects();
    MasterDataDefinition m_items = MasterDataDefinition::cashFlowItems();

    // The marker tells save what to do with a row: * inserts it, # updates the stored row whose
    // code is loadedCode, and a numbered marker such as 3# (what load gives) is left alone. Blank
    // rows are passed over whatever their marker.
    static MasterDataRow row(const QString &marker, const QStringList &cells,
                             const QString &loadedCode = {}) {
        return {marker, cells, loadedCode};
    }
    // A code with no account reads as an empty name, which the delete test relies on.
    QString accountName(const QString &code) {
        return m_db->scalar(QStringLiteral("select 科目名称 from 科目 where 科目编码=?"), {code})
            .toString();
    }
    int count(const QString &table) {
        return m_db->scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // One voucher line on account 1001 (or on the given account) carrying the code.
    void addVoucherLine(const QString &column, const QString &code) {
        // For 科目编码 the code is the account itself; for any other column the line goes on account
        // 1001. With 次项目编码 and P2 the statement becomes insert into 凭证 (凭证编号, 入账日期, 科目编码, 次项目编码)
        // values (1, '2012-01-05', '1001', ?), with P2 bound.
        const bool account = column == QStringLiteral("科目编码");
        m_db->exec(QStringLiteral("insert into 凭证 (凭证编号, 入账日期, %1) values "
                                  "(1, '2012-01-05', %2?)")
                       .arg(account ? column : QStringLiteral("科目编码, ") + column,
                            account ? QString() : QStringLiteral("'1001', ")),
                   {code});
    }
    // Adds a period-0 结账 row with a debit total of 100 and the code in the given column; this
    // counts as use of that code.
    void addOpening(const QString &column, const QString &code) {
        m_db->exec(QStringLiteral("insert into 结账 (结账期间, %1, 借方合计) values (0, ?, 100)")
                       .arg(column),
                   {code});
    }
};

TEST_F(MasterDataStoreTest, LoadsInCodeOrderAndSearchesCodeOrNameLiterally) {
    MasterDataStore projects(*m_db, m_projects, m_session.user);
    ASSERT_EQ(projects
                  .save({row("*", {"P'2", "O'Brien 工程"}), row("*", {"P1", "100%_完成"}),
                         row("*", {"X9", "仓库"})})
                  .result,
              MasterDataStore::SaveResult::Saved);

    // Load sorts by code. The apostrophe (0x27) sorts before the digit 1 (0x31), so P'2 precedes
    // P1, then X9. Markers number the rows from 1# in that order, and loadedCode holds each row's
    // code.
    const QList<MasterDataRow> all = projects.load();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).cells, (QStringList{"P'2", "O'Brien 工程"}));
    EXPECT_EQ(all.at(0).marker, "1#");
    EXPECT_EQ(all.at(0).loadedCode, "P'2");
    EXPECT_EQ(all.at(2).marker, "3#");

    const struct {
        const char *search;
        QStringList codes;
    } cases[] = {
        {"  工程 ", {"P'2"}}, // name, typed with blanks
        {"'", {"P'2"}},
        {"P", {"P'2", "P1"}}, // letters match in their own case only
        {"p", {}},
        {"%", {"P1"}}, // a wildcard typed is searched for itself
        {"_", {"P1"}},
        {"没有", {}},
    };
    // Searches are trimmed and match either code or name. They keep letter case and treat quotes,
    // % and _ as plain characters.
    for (const auto &c : cases) {
        QStringList codes;
        for (const MasterDataRow &r : projects.load(QString::fromUtf8(c.search)))
            codes << r.cells.first();
        EXPECT_EQ(codes, c.codes) << c.search;
    }

    // value(0) gives a default row when the search finds nothing, so a failed search shows up as a
    // mismatch. Account rows hold ten cells, with flags written as 0 or 1.
    const MasterDataRow cash = MasterDataStore(*m_db, m_accounts, m_session.user)
                                   .load(QStringLiteral("库存现金"))
                                   .value(0);
    EXPECT_EQ(cash.cells,
              (QStringList{"1001", "库存现金", "资产", "1", "0", "0", "0", "0", "0", ""}));
}

TEST_F(MasterDataStoreTest, SaveInsertsNewRowsAndUpdatesEditedRowsByTheLoadedCode) {
    MasterDataStore store(*m_db, m_accounts, m_session.user);
    // Cells are trimmed on save, and the report counts one insert and one update; the 3# row is
    // not written.
    const MasterDataStore::SaveReport report = store.save({
        row("*", {" 100101 ", " 现金'零用 ", " 资产 ", "1", "0", "1", "0", "0", "1", " 流量名称 "}),
        // Edited loaded row whose code cell shows another account: 1001 changes, 1002 not.
        row("#", {"1002", "现金改名", "资产", "0", "0", "0", "0", "0", "0", ""}, "1001"),
        // Unchanged loaded rows are not written, whatever they hold.
        row("3#", {"1012", "不应写入", "资产", "0", "0", "0", "0", "0", "0", ""}, "1012"),
    });
    EXPECT_EQ(report.result, MasterDataStore::SaveResult::Saved);
    EXPECT_EQ(report.inserted, 1);
    EXPECT_EQ(report.updated, 1);

    const MasterDataRow added = store.load(QStringLiteral("100101")).value(0);
    EXPECT_EQ(added.cells, (QStringList{"100101", "现金'零用", "资产", "1", "0", "1", "0", "0", "1",
                                        "流量名称"}));
    // The edited row keeps its loaded code 1001 and takes the new name; the 1002 in its code cell
    // changes nothing.
    EXPECT_EQ(accountName("1001"), QStringLiteral("现金改名"));
    EXPECT_EQ(accountName("1002"), QStringLiteral("银行存款"));
    EXPECT_EQ(accountName("1012"), QStringLiteral("其他货币资金"));
}

TEST_F(MasterDataStoreTest, MissingRequiredCellRefusesTheWholeSave) {
    MasterDataStore store(*m_db, m_accounts, m_session.user);
    const int before = count(QStringLiteral("科目"));
    const MasterDataStore::SaveReport report = store.save({
        row("*", {"9001", "完整", "资产"}),
        row("", {"", "", ""}), // blank: passed over
        row("*", {"9002", "没有类别", "  "}),
        row("#", {"1001", "改名", "资产"}, "1001"),
    });
    // The first three cells are required. The blank row is skipped, but 9002's category made of
    // spaces fails it.
    EXPECT_EQ(report.result, MasterDataStore::SaveResult::Incomplete);
    // failedRow counts every row passed in from zero, including the blank one.
    EXPECT_EQ(report.failedRow, 2);
    // All rows are checked before any is written, so 9001 is not inserted and 1001 keeps its name.
    EXPECT_EQ(count(QStringLiteral("科目")), before);
    EXPECT_EQ(accountName("1001"), QStringLiteral("库存现金"));
    // Only whitespace in the required cells makes a row blank; a set flag after them does not
    // count.
    EXPECT_TRUE(store.isBlank(row("*", {" ", "\t", "", "1"})));
    EXPECT_FALSE(store.isBlank(row("*", {"", "", "资产"})));
}

TEST_F(MasterDataStoreTest, DuplicateCodeStopsTheSaveAndKeepsTheRowsBefore) {
    // The preset cash-flow items are removed so that only this save's rows are counted.
    m_db->exec(QStringLiteral("delete from 流量")); // without the preset items
    MasterDataStore store(*m_db, m_items, m_session.user);
    const MasterDataStore::SaveReport report = store.save({
        row("*", {"01", "销售商品收到的现金"}),
        row("*", {"02", "购买商品支付的现金"}),
        row("*", {" 01 ", "重复, 前后有空格"}),
        row("*", {"03", "不再保存"}),
    });
    // " 01 " is trimmed and collides with 01. The rows before it stay stored and 03 is never
    // reached, unlike the Incomplete case, where nothing is written.
    EXPECT_EQ(report.result, MasterDataStore::SaveResult::Duplicate);
    EXPECT_EQ(report.failedRow, 2);
    EXPECT_EQ(count(QStringLiteral("流量")), 2);

    // Saving the same rows again refuses the first one: it is stored now.
    EXPECT_EQ(store.save({row("*", {"01", "销售商品收到的现金"})}).failedRow, 0);
    EXPECT_EQ(count(QStringLiteral("流量")), 2);
}

TEST_F(MasterDataStoreTest, CodesInUseAreNotDeleted) {
    MasterDataStore(*m_db, m_projects, m_session.user)
        .save({row("*", {"P1", "甲"}), row("*", {"P2", "乙"}), row("*", {"P3", "丙"})});
    MasterDataStore(*m_db, m_items, m_session.user)
        .save({row("*", {"F1", "流入"}), row("*", {"F2", "流出"})});
    // Accounts 9002 and 9003 get an opening row and a voucher line. Projects P2 and P3 are used by
    // a voucher's 次项目编码 and an opening's 主项目编码, and item F2 by a voucher's 流量编码. P1, F1 and 9001
    // stay unused.
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values "
                              "('9001', '空科目', '资产'), ('9002', '有期初', '资产'), "
                              "('9003', '有凭证', '资产')"));
    addOpening(QStringLiteral("科目编码"), QStringLiteral("9002"));
    addVoucherLine(QStringLiteral("科目编码"), QStringLiteral("9003"));
    addVoucherLine(QStringLiteral("次项目编码"), QStringLiteral("P2"));
    addOpening(QStringLiteral("主项目编码"), QStringLiteral("P3"));
    addVoucherLine(QStringLiteral("流量编码"), QStringLiteral("F2"));

    const struct {
        const MasterDataDefinition *definition;
        const char *code;
        bool inUse;
    } cases[] = {
        {&m_accounts, "9001", false}, {&m_accounts, "9002", true}, {&m_accounts, "9003", true},
        {&m_projects, "P1", false},   {&m_projects, "P2", true},   {&m_projects, "P3", true},
        {&m_items, "F1", false},      {&m_items, "F2", true},
    };
    for (const auto &c : cases) {
        // Each code is removed through its own store. A code in use is refused with InUse and its
        // row stays; any other is deleted.
        const auto report = MasterDataStore(*m_db, *c.definition, m_session.user)
                                .remove({QString::fromUtf8(c.code)});
        EXPECT_EQ(report.result == MasterDataStore::DeleteResult::InUse, c.inUse) << c.code;
        EXPECT_EQ(m_db->exists(QStringLiteral("select 1 from %1 where %2=?")
                                   .arg(c.definition->table, c.definition->codeField()),
                               {QString::fromUtf8(c.code)}),
                  c.inUse)
            << c.code;
    }
}

TEST_F(MasterDataStoreTest, DeleteStopsAtTheFirstCodeInUseAndKeepsEarlierDeletions) {
    // The doubled quote in 'A''1' stores the code A'1.
    m_db->exec(QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别) values "
                              "('A''1', '引号', '资产'), ('9002', '有期初', '资产'), "
                              "('9003', '空', '资产')"));
    addOpening(QStringLiteral("科目编码"), QStringLiteral("9002"));
    // Codes are removed in order. A'1 goes and the empty code is passed over uncounted. 9002 is
    // refused at index 2 and the remove stops there, so 9003 survives while the earlier deletion
    // stands.
    const auto report =
        MasterDataStore(*m_db, m_accounts, m_session.user).remove({"A'1", "", "9002", "9003"});
    EXPECT_EQ(report.result, MasterDataStore::DeleteResult::InUse);
    EXPECT_EQ(report.failedIndex, 2);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_TRUE(accountName("A'1").isEmpty());
    EXPECT_EQ(accountName("9002"), QStringLiteral("有期初"));
    EXPECT_EQ(accountName("9003"), QStringLiteral("空"));
}

TEST_F(MasterDataStoreTest, ImportedRowsMatchAStoredRowOnlyWhenEveryGivenCellAgrees) {
    // The stored row has flag cells 3 and 7 set and cell 8 clear, as the cases below show, and
    // 主项目名称 in cell 9.
    m_db->exec(
        QStringLiteral("insert into 科目 (科目编码, 科目名称, 科目类别, 流量, 主项目, 凭证显示) "
                       "values ('9001', '甲''s', '资产', 1, 1, '主项目名称')"));
    const MasterDataStore accounts(*m_db, m_accounts, m_session.user);
    const struct {
        QStringList cells;
        bool matches;
    } cases[] = {
        {{"9001", "甲's", "资产"}, true},     // flags and display not given
        {{" 9001 ", " 甲's ", "资产"}, true}, // spaces around cells do not count
        {{"9001", "甲's", "资产", "是", "", "", "", "√", "0", "主项目名称"}, true},
        {{"9001", "甲's", "负债"}, false},
        {{"9001", "乙", "资产"}, false},
        {{"9001", "甲's", ""}, false}, // a required cell left empty
        {{"9001", "甲's", "资产", "0"}, false},
        {{"9001", "甲's", "资产", "", "", "", "", "", "1"}, false},
        {{"9001", "甲's", "资产", "", "", "", "", "", "", "流量名称"}, false},
        {{"9009", "甲's", "资产"}, false},
        {{"", "", ""}, false},
    };
    for (const auto &c : cases) {
        // storedMatch trims each cell. It always compares the first three cells, and any later
        // cell only when one is given. Flags are read through flagFromText, so 是 and √ agree with
        // a stored 1 and 0 with a stored 0. An empty required cell never matches.
        const auto stored = accounts.storedMatch(c.cells);
        EXPECT_EQ(stored.has_value(), c.matches) << c.cells.join('|').toStdString();
        if (stored) {
            EXPECT_EQ(stored->loadedCode, "9001");
            // The match returns the stored values, not the imported text.
            EXPECT_EQ(stored->cells.at(3), "1") << "the stored flags are shown";
            EXPECT_EQ(stored->cells.at(9), QStringLiteral("主项目名称"));
        }
    }
}

// Texts are trimmed first. 1, 是, √, three casings of true, and both cases of Y read as set; yes, 2
// and × do not.
TEST(MasterDataFlagTest, ImportedFlagTexts) {
    for (const char *set : {"1", "是", "√", "TRUE", "true", "True", "Y", "y", " 1 "})
        EXPECT_TRUE(MasterDataStore::flagFromText(QString::fromUtf8(set))) << set;
    for (const char *unset : {"", "0", "否", "FALSE", "N", "x", "yes", "2", "×"})
        EXPECT_FALSE(MasterDataStore::flagFromText(QString::fromUtf8(unset))) << unset;
}

} // namespace
