// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintSettingsTest.h"
#include "data/Database.h"
#include "printing/VoucherPrintTable.h"
#include "voucher/Voucher.h"

namespace {

TEST_F(PrintSettingsTest, ANewAccountSetHoldsTheDefaults) {
    // A new account set already holds a row equal to the defaults.
    EXPECT_EQ(PrintSettings(*m_db).load(), PrintSettings::defaults());
    const PrintSettings::Texts texts = PrintSettings::texts(PrintSettings::defaults());
    // The twelve box texts in field order. Margins are in tenths of a millimetre, judging by the
    // cases below: left 100 plus right 50 is 15 mm.
    EXPECT_EQ(QStringList(texts.begin(), texts.end()).join(QLatin1Char(',')),
              QStringLiteral("85,90,60,60,85,100,0,0,100,50,5,1091"));
}

TEST_F(PrintSettingsTest, SaveStoresEveryValueAndPutsAMissingRowBack) {
    PrintSettings settings(*m_db);
    settings.save(custom(), m_session.user);
    EXPECT_EQ(settings.load(), custom());

    m_db->exec(QStringLiteral("delete from 打印设置"));
    // With the row deleted, load falls back to the defaults.
    EXPECT_EQ(settings.load(), PrintSettings::defaults());
    settings.save(custom(), m_session.user);
    EXPECT_EQ(settings.load(), custom());
    // Saving puts the row back, and only one row exists afterwards.
    EXPECT_EQ(m_db->scalar(QStringLiteral("select count(*) from 打印设置")).toInt(), 1);
}

TEST_F(PrintSettingsTest, ParseRefusesWhatCannotLayOutAPage) {
    const struct {
        int field;
        const char *text;
        const char *refusal; // empty: accepted
    } cases[] = {
        {0, "abc", "“记录合计行高”必须是数字,设置未保存"},
        {5, "", "“记账审核行高”必须是数字,设置未保存"},
        {6, "-1", "“上边距”必须是 0 到 10000 之间的数字,设置未保存"},
        {9, "1e30", "“右边距”必须是 0 到 10000 之间的数字,设置未保存"},
        {10, "0", "“记录行数”必须是 1 到 1000 之间的整数,设置未保存"},
        {10, "2.5", "“记录行数”必须是 1 到 1000 之间的整数,设置未保存"},
        {11, "1091.5", "“纸张类型”必须是整数,设置未保存"},
        {10, " 8 ", ""},
        {0, "85.5", ""},
        {11, "9", ""},
    };
    // Each case changes one field of the default texts and checks the refusal text.
    for (const auto &c : cases) {
        PrintSettings::Texts texts = PrintSettings::texts(PrintSettings::defaults());
        texts[c.field] = QString::fromUtf8(c.text);
        const PrintSettings::Parsed parsed = PrintSettings::parse(texts);
        EXPECT_EQ(parsed.refusal, QString::fromUtf8(c.refusal)) << c.field << " " << c.text;
        // A layout is returned exactly when there is no refusal, and a refusal names the index of
        // the refused field.
        EXPECT_EQ(parsed.layout.has_value(), parsed.refusal.isEmpty()) << c.text;
        if (!parsed.refusal.isEmpty()) {
            EXPECT_EQ(parsed.field, c.field);
        }
    }
}

// Texts that parse on their own, but whose page does not fit the chosen paper.
TEST_F(PrintSettingsTest, ALayoutMustFitItsPaperAndTheRefusalSaysWhatFits) {
    const QString voucherPaper = QStringLiteral("凭证纸 (240×140 毫米)");
    const struct {
        std::vector<std::pair<int, const char *>> boxes; // changed from the defaults
        int field;                                       // the refused box, -1 accepted
        QString refusal;
    } cases[] = {
        {{{11, "12345"}},
         11,
         QStringLiteral("“纸张类型”12345 无法打印, 可用的编号: 1091 ") + voucherPaper +
             QStringLiteral("、9 A4 (210×297 毫米)、13 B5 (182×257 毫米)、"
                            "8 A3 (297×420 毫米)、1 Letter (216×279 毫米)、5 Legal (216×356 毫米)"
                            ",设置未保存")},
        {{{11, "11"}},
         11,
         QStringLiteral(
             "凭证表格宽 177 毫米, A5 (148×210 毫米) 放不下, 请选用更宽的纸张,设置未保存")},
        {{{8, "400"}, {9, "300"}},
         8,
         QStringLiteral("左右边距合计 70 毫米: ") + voucherPaper +
             QStringLiteral(" 放下 177 毫米宽的凭证表格后, 左右边距合计最多 63 毫米,设置未保存")},
        {{{8, "400"}, {9, "230"}}, -1, {}},
        {{{10, "11"}},
         10,
         voucherPaper +
             QStringLiteral(
                 " 在这些行高和边距下每页最多打印 10 行记录, “记录行数”11 放不下,设置未保存")},
        {{{10, "10"}}, -1, {}}, // 96.5 + 5 × 8.5 = 139 mm of 140
        {{{10, "10"}, {7, "11"}},
         10,
         voucherPaper +
             QStringLiteral(
                 " 在这些行高和边距下每页最多打印 9 行记录, “记录行数”10 放不下,设置未保存")},
        {{{6, "1000"}},
         0,
         voucherPaper + QStringLiteral(" 上下边距之间只有 40 毫米, 一页的各行高合计 62.5 毫米, "
                                       "请减小行高或上下边距,设置未保存")},
        {{{10, "20"}, {11, "9"}}, -1, {}}, // an A4 sheet holds 20 lines
    };
    // The named fields are changed from the default texts, and the refused field (or -1) and any
    // refusal text are compared.
    for (const auto &c : cases) {
        PrintSettings::Texts texts = PrintSettings::texts(PrintSettings::defaults());
        // For example, left 400 and right 300 give 70 mm of margins. The 240 mm paper minus the
        // 177 mm table leaves 63 mm, while 400 and 230 (63 mm) fits.
        for (const auto &[field, text] : c.boxes)
            texts[field] = QString::fromUtf8(text);
        const PrintSettings::Parsed parsed = PrintSettings::parse(texts);
        EXPECT_EQ(parsed.refusal, c.refusal) << c.boxes.front().second;
        EXPECT_EQ(parsed.field, c.field) << c.boxes.front().second;
        // A field index of -1 must come with a layout. Any refused field must come without one.
        EXPECT_EQ(parsed.layout.has_value(), c.field < 0);
    }
}

// Both sides are summed the same way: a row whose height is 0 or less counts the table's default
// row height.
TEST_F(PrintSettingsTest, BlockHeightIsThatOfThePrintedPageBlock) {
    // The check and the printed page must agree on what a page block holds.
    PrintLayout layout = PrintSettings::defaults();
    // Three rows per page against a two-line voucher, so the page block pads past the voucher's
    // own lines.
    layout.rowsPerPage = 3;
    Voucher voucher;
    voucher.number = 1;
    voucher.date = QDate(2012, 1, 2);
    voucher.lines.resize(2);
    VoucherPrintTable table(layout, QStringLiteral("测试公司"));
    table.append(voucher);
    int printed = 0;
    for (const PrintRow &row : table.table().rows)
        printed += row.height > 0 ? row.height : table.table().defaultRowHeight;
    EXPECT_EQ(PrintSettings::blockHeight(layout), printed);
}

} // namespace
