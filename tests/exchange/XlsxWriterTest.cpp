// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxWriter.h"
#include "exchange/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// numberIn accepts digits with an optional minus and decimals, commas only in groups of three, and
// at most 15 digits; decimals and grouped tell how the text was written. Leading zeros, a 16th
// digit, spaces, exponents, "-0", a plus sign, a bare leading or trailing point, empty text and
// words all stay text.
TEST(XlsxWriterTest, WhichTextsBecomeNumbers) {
    const struct {
        const char *text;
        bool number;
        double value;
        int decimals;
        bool grouped;
    } cases[] = {
        {"1001", true, 1001, 0, false},
        {"0", true, 0, 0, false},
        {"-12.5", true, -12.5, 1, false},
        {"1,234.50", true, 1234.5, 2, true},
        {"-1,234,567.8", true, -1234567.8, 1, true},
        {"0.30", true, 0.3, 2, false},
        {"123456789012345", true, 123456789012345.0, 0, false},
        {"001", false, 0, 0, false},              // a code: its zeros matter
        {"1234567890123456", false, 0, 0, false}, // more digits than a double keeps
        {"12,34", false, 0, 0, false},            // not thousands separators
        {"1,2345", false, 0, 0, false},
        {" 12", false, 0, 0, false},
        {"1e5", false, 0, 0, false},
        {"-0", false, 0, 0, false},
        {"+5", false, 0, 0, false},
        {".5", false, 0, 0, false},
        {"1.", false, 0, 0, false},
        {"", false, 0, 0, false},
        {"资产", false, 0, 0, false},
    };
    for (const auto &c : cases) {
        const auto number = XlsxWriter::numberIn(QString::fromUtf8(c.text));
        // Presence must match; value, decimals and grouped are checked only for numbers.
        ASSERT_EQ(number.has_value(), c.number) << c.text;
        if (!number)
            continue;
        EXPECT_DOUBLE_EQ(number->value, c.value) << c.text;
        EXPECT_EQ(number->decimals, c.decimals) << c.text;
        EXPECT_EQ(number->grouped, c.grouped) << c.text;
    }
}

TEST(XlsxWriterTest, SheetNamesExcelAccepts) {
    const struct {
        const char *title;
        const char *name;
    } cases[] = {
        {"科目表", "科目表"},
        {"凭证2012-3-5", "凭证2012-3-5"},
        {"a/b\\c:d*e?f[g]h", "a_b_c_d_e_f_g_h"},
        {"'引号'", "_引号_"},
        {"", "Sheet1"},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XlsxWriter::sheetName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name))
            << c.title;
}

TEST(XlsxWriterTest, WrittenFileReadsBackCellForCell) {
    QTemporaryDir dir;
    // The path has a space and Chinese characters, so the file name must pass through unharmed.
    const QString path = dir.filePath(QStringLiteral("科目 表.xlsx"));
    Sheet sheet;
    // The '?' must come back as '_'.
    sheet.title = QStringLiteral("科目表?");
    // Only the third column is marked as numbers; the first two stay text whatever they hold.
    sheet.columnKinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Number};
    sheet.addRow({"科目编码", "科目名称", "金额"});
    sheet.addRow({"1001", "O'Brien's 现金", "1,234.50"});
    // "001" and "=SUM(A1:A2)" sit in text columns and must come back as written, not as a number
    // or a formula.
    sheet.addRow({"001", "=SUM(A1:A2)", "-0.1"});
    sheet.addRow({});
    // 19 digits are more than numberIn accepts, so even in the number column this stays text.
    sheet.addRow({"", "  前后空格  ", "1234567890123456789"});
    // The 40000-character cell comes back cut to 32767, Excel's limit for one cell's text.
    sheet.addRow({"行1\n行2", QString(40000, QLatin1Char('x')), "TRUE"});
    int lastProgress = 0;
    // An empty string means success; progress reports total 6, one per row, and its last done must
    // be 6.
    ASSERT_EQ(XlsxWriter::write(sheet, path,
                                [&](int done, int total) {
                                    EXPECT_EQ(total, 6);
                                    lastProgress = done;
                                }),
              QString());
    EXPECT_EQ(lastProgress, 6);
    // The write goes through a ".~tmp" sibling, which must be gone after success.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".~tmp")));

    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    EXPECT_EQ(read.sheet->title, QStringLiteral("科目表_"));
    const QList<QStringList> expected = {
        {"科目编码", "科目名称", "金额"},
        // Numbers come back as numbers: the separators were display only.
        {"1001", "O'Brien's 现金", "1234.5"},
        {"001", "=SUM(A1:A2)", "-0.1"},
        {},
        {"", "  前后空格  ", "1234567890123456789"},
        {"行1\n行2", QString(32767, QLatin1Char('x')), "TRUE"},
    };
    ASSERT_EQ(read.sheet->rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        // value(c) gives an empty string where an expected row is shorter, as for the blank row.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(read.sheet->cell(r, c), expected.at(r).value(c)) << r << "," << c;
    }
}

// Whatever a code or name looks like, it comes back as it went out; only the columns the
// caller marks as numbers become number cells.
TEST(XlsxWriterTest, TextColumnsComeBackExactlyNumberColumnsAsNumbers) {
    // Text-column cells come back exactly; in the number column only texts numberIn accepts
    // change, as "2012.10" to "2012.1", "1,000" to "1000" and "3.50" to "3.5", while the rest come
    // back as written.
    const struct {
        const char *text;
        const char *asNumber; // read back from a number column
    } cases[] = {
        {"001", "001"},
        {"2012.10", "2012.1"},
        {"1,000", "1000"},
        {"3.50", "3.5"},
        {"1e5", "1e5"},
        {"0x10", "0x10"},
        {"-0", "-0"},
        {"𠀀", "𠀀"},
        {"\"双引号\"和'单引号'", "\"双引号\"和'单引号'"},
        {"行1\n行2", "行1\n行2"},
        {"回车\r\n换行", "回车\r\n换行"},
        {"控制\x01字符", "控制\x01字符"},
        {"_x0041_", "_x0041_"},
        {"=1+1", "=1+1"},
        {"TRUE", "TRUE"},
        {" 前后 ", " 前后 "},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("往返.xlsx"));
    Sheet sheet;
    sheet.columnKinds = {ColumnKind::Text, ColumnKind::Number};
    sheet.addRow({QStringLiteral("项目编码"), QStringLiteral("金额")});
    for (const auto &c : cases)
        sheet.addRow({QString::fromUtf8(c.text), QString::fromUtf8(c.text)});
    ASSERT_EQ(XlsxWriter::write(sheet, path), QString());
    const SheetReadResult read = XlsxReader().readFile(path);
    ASSERT_TRUE(read.sheet) << read.error.toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(read.sheet->cell(i + 1, 0), QString::fromUtf8(cases[i].text)) << cases[i].text;
        EXPECT_EQ(read.sheet->cell(i + 1, 1), QString::fromUtf8(cases[i].asNumber))
            << cases[i].text;
    }
}

TEST(XlsxWriterTest, UnwritablePlaceFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    Sheet sheet;
    sheet.addRow({"a"});
    // The parent folder does not exist: the error starts with the export-failure prefix and no
    // file appears.
    const QString missingFolder = dir.filePath(QStringLiteral("没有/这个.xlsx"));
    EXPECT_TRUE(XlsxWriter::write(sheet, missingFolder).startsWith(QStringLiteral("导出失败")));
    EXPECT_FALSE(QFile::exists(missingFolder));

    // A folder where the file should go cannot be replaced; nothing half-written remains.
    const QString occupied = dir.filePath(QStringLiteral("占用.xlsx"));
    // A folder takes the target's name, with a file inside that must survive the failed write.
    QDir(dir.path()).mkdir(QStringLiteral("占用.xlsx"));
    QFile keep(occupied + QStringLiteral("/保留.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    EXPECT_TRUE(XlsxWriter::write(sheet, occupied).startsWith(QStringLiteral("导出失败")));
    EXPECT_TRUE(QFile::exists(occupied + QStringLiteral("/保留.txt")));
    EXPECT_FALSE(QFile::exists(occupied + QStringLiteral(".~tmp")));
}

// The library's own English "[ERROR]" lines stay off the terminal; the reason comes back in
// Chinese.
TEST(XlsxWriterTest, FailureIsToldInChineseOnly) {
    QTemporaryDir dir;
    Sheet sheet;
    sheet.addRow({"a"});
    const QString captured = dir.filePath(QStringLiteral("stderr.txt"));
    // Flushing first keeps earlier buffered output out of the captured file.
    std::fflush(stderr);
    // A copy of the terminal's descriptor, used to restore it afterwards.
    const int saved = dup(2);
    const int file = open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    // Descriptor 2 now writes to the file; the extra descriptor is no longer needed.
    dup2(file, 2);
    close(file);
    const QString error = XlsxWriter::write(sheet, dir.filePath(QStringLiteral("没有/这个.xlsx")));
    // A marker written after the failed write: the file must then hold only this line, so nothing
    // was printed during the write.
    std::fprintf(stderr, "after\n");
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_TRUE(error.startsWith(QStringLiteral("导出失败: 无法写入文件"))) << error.toStdString();
    QFile written(captured);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Standard error works again afterwards.
    EXPECT_EQ(written.readAll(), QByteArray("after\n"));
}

} // namespace
