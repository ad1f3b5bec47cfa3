// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/GridImport.h"

#include <gtest/gtest.h>

namespace {

// The sheet holds only the given rows; every other field keeps its default.
Sheet sheetOf(const QList<QStringList> &rows) {
    Sheet sheet;
    sheet.rows = rows;
    return sheet;
}

TEST(GridImportTest, MarkerModeTakesRowsUpToTheFirstBlankRow) {
    const Sheet sheet = sheetOf({
        {"编码", "名称", "不读"},
        {"01", "甲"},
        {"", "只有名称"}, // its own row: never written into the row above
        {"03", "丙", "超出列"},
        {"  ", "\t\u3000"}, // blanks only: the end
        {"05", "空行之后"},
    });
    // With a grid width of 2, the third-column cells "不读" and "超出列" are ignored. The row of
    // spaces, a tab and an ideographic space counts as blank and ends the import, so row "05" is
    // never taken.
    const auto result = GridImport::fromSheet(sheet, 2, GridImport::Mode::Marker);
    ASSERT_TRUE(result);
    // Marker mode adds a leading "保存" column to the header and marks every taken row with "*".
    EXPECT_EQ(result->header, (QStringList{"保存", "编码", "名称"}));
    const QList<QStringList> expected = {
        {"*", "01", "甲"}, {"*", "", "只有名称"}, {"*", "03", "丙"}};
    EXPECT_EQ(result->rows, expected);
}

TEST(GridImportTest, RowNumberModeNumbersTheRows) {
    const auto result = GridImport::fromSheet(sheetOf({{"项目", "行次"}, {"资产", "1"}, {"负债"}}),
                                              2, GridImport::Mode::RowNumber);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->header.first(), "序号");
    EXPECT_EQ(result->rows.at(0).first(), "1");
    // The short row {"负债"} is padded with an empty cell to the grid width of 2, after its row
    // number 2.
    EXPECT_EQ(result->rows.at(1), (QStringList{"2", "负债", ""}));
}

TEST(GridImportTest, ControlCharactersAreNamedByCell) {
    // Newlines and tabs inside a cell are allowed; other control characters are not.
    EXPECT_EQ(GridImport::controlCharacterProblem(sheetOf({{"编码", "名称"}, {"1", "多\n行\t名"}})),
              QString());
    // The NUL is in the third sheet row, counted from 1 and including the header, and in the
    // second column, B.
    EXPECT_EQ(GridImport::controlCharacterProblem(
                  sheetOf({{"编码", "名称"}, {"1", "甲"}, {"2", QStringLiteral("乙") + QChar(0)}})),
              QStringLiteral("第3行 B 列含有控制字符 U+0000"));
    EXPECT_EQ(GridImport::controlCharacterProblem(sheetOf({{QStringLiteral("\x1b[31m")}})),
              QStringLiteral("第1行 A 列含有控制字符 U+001B"));
}

TEST(GridImportTest, BlankFirstRowTakesNothing) {
    // An empty sheet, or a first row that is blank within the grid width, gives no result at all.
    EXPECT_FALSE(GridImport::fromSheet(sheetOf({}), 3, GridImport::Mode::Marker));
    EXPECT_FALSE(
        GridImport::fromSheet(sheetOf({{" ", "", ""}, {"1", "2"}}), 3, GridImport::Mode::Marker));
    // Cells beyond the grid's last column do not count.
    EXPECT_FALSE(GridImport::fromSheet(sheetOf({{"", "", "x"}}), 2, GridImport::Mode::Marker));
}

} // namespace
