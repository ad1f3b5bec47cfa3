// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AssetStore.h"
#include "assets/AssetFixture.h"

namespace {

using Layout = AssetStore::Layout;
using Row = AssetStore::Row;
using Result = AssetStore::SaveResult;

class AssetStoreTest : public AssetFixture {
protected:
    // A new store is built on each call from the current m_session, so a change such as
    // startPeriod takes effect on the next call.
    AssetStore assets() { return AssetStore(*m_db, m_session); }
    // The marker "*" is the one these tests give to rows that are not yet in the books.
    static Row newRow(const QStringList &cells) { return {QStringLiteral("*"), cells, {}}; }
    // Opening layout: code, name, unit, quantity, date, cost, depreciation, used, total,
    // rate, method, remark.
    static Row opening(const QString &code, const QString &date) {
        // Each opening row has cost 1000, depreciation 100, 2 used, a total of 60, rate 0.05 and
        // method 1, and its name is the code prefixed with 名称.
        return newRow({code, QStringLiteral("名称") + code, QStringLiteral("台"),
                       QStringLiteral("1"), date, QStringLiteral("1000"), QStringLiteral("100"),
                       QStringLiteral("2"), QStringLiteral("60"), QStringLiteral("0.05"),
                       QStringLiteral("1"), QString()});
    }
    QString stored(const QString &code, const QString &column) {
        return m_db
            ->scalar(QStringLiteral("select %1 from 资产 where 资产编码=?").arg(column), {code})
            .toString();
    }
};

// With start period 3, K1 (2011-12-15) and K2 (2012-02-28) pass. K3 (2012-03-01) fails at row
// index 2, and K4 is never examined. The two rows before the failure stay saved, and a loaded
// opening row carries the marker "1#".
TEST_F(AssetStoreTest, OpeningDatesMustLieBeforeTheStartPeriod) {
    m_session.accountSet.startPeriod = 3;
    const AssetStore::SaveReport report = assets().save(
        Layout::Opening, {opening(QStringLiteral("K1"), QStringLiteral("2011-12-15")),
                          opening(QStringLiteral("K2"), QStringLiteral("2012-02-28")),
                          opening(QStringLiteral("K3"), QStringLiteral("2012-03-01")),
                          opening(QStringLiteral("K4"), QStringLiteral("2011-01-01"))});
    EXPECT_EQ(report.result, Result::DateNotBeforeStart);
    EXPECT_EQ(report.failedRow, 2);
    EXPECT_EQ(count(QStringLiteral("资产")), 2); // rows above stay, the rest is not looked at
    EXPECT_EQ(stored(QStringLiteral("K2"), QStringLiteral("入账日期")),
              QStringLiteral("2012-02-28"));

    const QList<Row> listed = assets().load(Layout::Opening);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].cells, (QStringList{"K1", "名称K1", "台", "1", "2011-12-15", "1000", "100",
                                            "2", "60", "0.05", "1", ""}));
    EXPECT_EQ(listed[0].marker, QStringLiteral("1#"));

    // With start period 1, even the first day of that month counts as not before the start.
    m_session.accountSet.startPeriod = 1; // only earlier years
    EXPECT_EQ(assets().save(Layout::Opening, {opening(QStringLiteral("K5"), "2012-01-01")}).result,
              Result::DateNotBeforeStart);
}

// Unlike a late date, these errors leave nothing written; even the valid N1 row before the bad one
// is absent. failedColumn is one more than the index in cells: the date is cells[4] but is
// reported as 5, and the cost is cells[5] but is reported as 6. A month of 13 is not a date, while
// an empty date is reported as Incomplete.
TEST_F(AssetStoreTest, TextsThatAreNotDatesOrNumbersAreRefusedBeforeWriting) {
    const struct {
        QString date;
        QString cost;
        Result expected;
        int column;
    } cases[] = {
        {QStringLiteral("明天"), QStringLiteral("1000"), Result::NotADate, 5},
        {QStringLiteral("2011-13-01"), QStringLiteral("1000"), Result::NotADate, 5},
        {QStringLiteral("2011-3-5"), QStringLiteral("一千"), Result::NotANumber, 6},
        {QStringLiteral(""), QStringLiteral("1000"), Result::Incomplete, 5},
    };
    for (const auto &c : cases) {
        Row bad = opening(QStringLiteral("N2"), c.date);
        bad.cells[5] = c.cost;
        const auto report = assets().save(
            Layout::Opening, {opening(QStringLiteral("N1"), QStringLiteral("2011-01-01")), bad});
        EXPECT_EQ(report.result, c.expected) << c.date.toStdString();
        EXPECT_EQ(report.failedRow, 1);
        EXPECT_EQ(report.failedColumn, c.column);
        EXPECT_EQ(count(QStringLiteral("资产")), 0);
    }
    // Dates typed without leading zeros are stored in the books' form.
    EXPECT_EQ(assets().save(Layout::Opening, {opening(QStringLiteral("N3"), "2011-3-5")}).result,
              Result::Saved);
    EXPECT_EQ(stored(QStringLiteral("N3"), QStringLiteral("入账日期")),
              QStringLiteral("2011-03-05"));
}

// L1 already exists as a list asset. In the List layout, L2 is saved, L1 stops the save at index
// 1, and L3 is never written, so 资产 holds 2 rows. The list row leaves the opening cost at 0 and
// the entry date at NULL. In the List layout, cells[4] is the total, cells[5] the rate and
// cells[6] the method.
TEST_F(AssetStoreTest, DuplicateCodesStopTheListButNotTheOpeningAssets) {
    addAsset({QStringLiteral("L1"), QStringLiteral("已有"), 1, 10, 0, 0, 0, 0, {}});
    const auto list =
        assets().save(Layout::List, {newRow({"L2", "新的", "", "", "10", "", "1", ""}),
                                     newRow({"L1", "重复", "", "", "10", "", "1", ""}),
                                     newRow({"L3", "之后", "", "", "10", "", "2", ""})});
    EXPECT_EQ(list.result, Result::Duplicate);
    EXPECT_EQ(list.failedRow, 1);
    EXPECT_EQ(count(QStringLiteral("资产")), 2);
    EXPECT_EQ(stored(QStringLiteral("L2"), QStringLiteral("年初原值")), QStringLiteral("0"));
    EXPECT_TRUE(
        m_db->scalar(QStringLiteral("select 入账日期 from 资产 where 资产编码='L2'")).isNull());

    // An asset of the list (no entry date) is not an opening asset, and its code is taken.
    const auto report = assets().save(
        Layout::Opening, {opening(QStringLiteral("L1"), QStringLiteral("2011-01-01")),
                          opening(QStringLiteral("O1"), QStringLiteral("2011-01-01")),
                          opening(QStringLiteral("O1"), QStringLiteral("2011-01-01")),
                          opening(QStringLiteral("O2"), QStringLiteral("2011-01-01"))});
    // In the Opening layout, duplicates do not stop the save. Row 0 (L1, taken by the list) and
    // row 2 (the second O1) are only listed in duplicateRows, O1 and O2 are inserted, and L1 and
    // L2 stay out of the opening list because they have no entry date.
    EXPECT_EQ(report.result, Result::Saved);
    EXPECT_EQ(report.duplicateRows, (QList<int>{0, 2}));
    EXPECT_EQ(report.inserted, 2);
    EXPECT_EQ(count(QStringLiteral("资产")), 4);
    EXPECT_EQ(assets().load(Layout::Opening).size(), 2);

    // An empty total (cells[4]) makes the row Incomplete.
    const auto incomplete =
        assets().save(Layout::List, {newRow({"L9", "缺总月份", "", "", "", "", "1", ""})});
    EXPECT_EQ(incomplete.result, Result::Incomplete);
}

// U1 has stored depreciation in period 1 and U2 has none. The same edits are applied to both, but
// for U1 only the name is saved, while U2 takes the new total, rate and method. The altered
// cells[0] is ignored because the loaded code stays the key.
TEST_F(AssetStoreTest, UsedAssetKeepsLifeRateAndMethod) {
    addAsset({QStringLiteral("U1"), QStringLiteral("用过的"), 1, 60, 0.05, 0, 0, 0, {}});
    addAsset({QStringLiteral("U2"), QStringLiteral("没用的"), 1, 60, 0.05, 0, 0, 0, {}});
    addDepreciation(QStringLiteral("U1"), 1, 10);
    QList<Row> rows = assets().load(Layout::List);
    ASSERT_EQ(rows.size(), 2);
    for (Row &row : rows) {
        row.marker = QStringLiteral("#");
        row.cells[1] += QStringLiteral("改");
        row.cells[4] = QStringLiteral("120");
        row.cells[5] = QStringLiteral("0.1");
        row.cells[6] = QStringLiteral("2");
        row.cells[0] = QStringLiteral("别的编码"); // the loaded code stays the key
    }
    EXPECT_EQ(assets().save(Layout::List, rows).result, Result::Saved);
    EXPECT_EQ(stored(QStringLiteral("U1"), QStringLiteral("资产名称")), QStringLiteral("用过的改"));
    EXPECT_EQ(stored(QStringLiteral("U1"), QStringLiteral("总月份工作量")), QStringLiteral("60"));
    EXPECT_EQ(stored(QStringLiteral("U1"), QStringLiteral("残值率")), QStringLiteral("0.05"));
    EXPECT_EQ(stored(QStringLiteral("U1"), QStringLiteral("折旧码")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("U2"), QStringLiteral("总月份工作量")), QStringLiteral("120"));
    EXPECT_EQ(stored(QStringLiteral("U2"), QStringLiteral("残值率")), QStringLiteral("0.1"));
    EXPECT_EQ(stored(QStringLiteral("U2"), QStringLiteral("折旧码")), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("资产"), QStringLiteral("资产编码='别的编码'")), 0);
}

TEST_F(AssetStoreTest, SearchAndDeleteStopAtAUsedAsset) {
    for (const char *code : {"X01", "X02", "X03"})
        addAsset({QString::fromUtf8(code),
                  QStringLiteral("资产") + QString::fromUtf8(code),
                  1,
                  10,
                  0,
                  0,
                  0,
                  0,
                  {}});
    addAsset({QStringLiteral("Y1"), QStringLiteral("含01的名称"), 1, 10, 0, 0, 0, 0, {}});
    // "01" matches X01 by code and Y1 by its name 含01的名称, so 2 rows are found. "%" finds nothing,
    // so the filter text does not act as a LIKE wildcard.
    EXPECT_EQ(assets().load(Layout::List, QStringLiteral("01")).size(), 2);
    EXPECT_EQ(assets().load(Layout::List, QStringLiteral("%")).size(), 0);
    EXPECT_EQ(assets().load(Layout::List).size(), 4);

    // Buying X02 makes it used. Removing X01, X02 and X03 then deletes X01, stops at index 1, and
    // never reaches X03, which leaves X02, X03 and Y1.
    buy(QStringLiteral("X02"), QStringLiteral("10"), QDate(2012, 1, 5), 1);
    const auto report = assets().remove({"X01", "X02", "X03"});
    EXPECT_EQ(report.result, AssetStore::DeleteResult::InUse);
    EXPECT_EQ(report.failedIndex, 1);
    EXPECT_EQ(count(QStringLiteral("资产")), 3);
    EXPECT_EQ(count(QStringLiteral("资产"), QStringLiteral("资产编码='X01'")), 0);
}

} // namespace
