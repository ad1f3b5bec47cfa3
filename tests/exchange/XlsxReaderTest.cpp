// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxReader.h"
#include "exchange/ReadErrors.h"
#include "exchange/XlsxPackage.h"
#include "exchange/ZipPackage.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using xlsxPackage::workbook;
using xlsxPackage::zip;

// Reads the zipped parts with the given limits and expects a sheet; on failure the reader's error
// text is printed and an empty Sheet is returned, so the test goes on to report mismatches instead
// of stopping on value().
Sheet read(const xlsxPackage::Parts &parts, SheetReadLimits limits = {}) {
    const SheetReadResult result = XlsxReader(limits).readBytes(zip(parts));
    EXPECT_TRUE(result.sheet.has_value()) << result.error.toStdString();
    return result.sheet.value_or(Sheet());
}

// The counterpart to read(): it expects no sheet and returns the reason text, so each bad-file
// case can be compared with a readErrors string.
QString error(const QByteArray &bytes, SheetReadLimits limits = {}) {
    const SheetReadResult result = XlsxReader(limits).readBytes(bytes);
    EXPECT_FALSE(result.sheet.has_value());
    return result.error;
}

// Parts is taken by value, and every part with this name gets the new content, keeping order and
// the other parts; a name that matches nothing leaves the list unchanged, so a misspelt name
// quietly tests the default workbook.
xlsxPackage::Parts replacePart(xlsxPackage::Parts parts, const QString &name,
                               const QByteArray &content) {
    for (auto &part : parts) {
        if (part.first == name)
            part.second = content;
    }
    return parts;
}

TEST(XlsxReaderTest, ValuesBecomeGridTexts) {
    // The rich-text item joins its runs into "银行存款 " (the preserved trailing space kept) and drops
    // the rPh phonetic run; _x000D_ decodes to a carriage return; D1 asks for item 99 of three and
    // reads as empty.
    const QString shared =
        "<si><t>科目编码</t></si>"
        "<si><r><t>银行</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">存款 </t></r>"
        "<rPh sb=\"0\" eb=\"2\"><t>ぎんこう</t></rPh></si>"
        "<si><t>一_x000D_二</t></si>";
    // Custom formats 176 to 178; in 178 the m is quoted literal text, so G4 must not be taken as a
    // date and stays "3".
    const QString numFmts = "<numFmt numFmtId=\"176\" formatCode=\"yyyy/m/d;@\"/>"
                            "<numFmt numFmtId=\"177\" formatCode=\"#,##0.00_);[Red](#,##0.00)\"/>"
                            "<numFmt numFmtId=\"178\" formatCode=\"&quot;m&quot;0.0\"/>";
    // Styles 1..7: builtin date, custom date, Chinese date, date-time, time, amount, quoted m.
    const QString xfs = "<xf numFmtId=\"14\"/><xf numFmtId=\"176\"/><xf numFmtId=\"31\"/>"
                        "<xf numFmtId=\"22\"/><xf numFmtId=\"20\"/><xf numFmtId=\"177\"/>"
                        "<xf numFmtId=\"178\"/>";
    // Row 4 holds serial 40973 under four date styles, and all show 2012-3-5; D4's 40973.5 loses
    // its half day; E4's 0.75 of a day under the time style is 0.75 × 24 = 18 hours; F4's amount
    // format does not change the text; H4 is an ISO date cell.
    const QString data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>99</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1001</v></c><c r=\"B2\"><v>1234.5</v></c>"
        "<c r=\"C2\"><f>0.1+0.2</f><v>0.30000000000000004</v></c>"
        "<c r=\"D2\" t=\"inlineStr\"><is><t>内联'文字</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"b\"><v>0</v></c>"
        "<c r=\"C3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D3\" t=\"str\"><f>A1</f><v>公式</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>40973</v></c><c r=\"B4\" s=\"2\"><v>40973</v></c>"
        "<c r=\"C4\" s=\"3\"><v>40973</v></c><c r=\"D4\" s=\"4\"><v>40973.5</v></c>"
        "<c r=\"E4\" s=\"5\"><v>0.75</v></c><c r=\"F4\" s=\"6\"><v>-1234.5</v></c>"
        "<c r=\"G4\" s=\"7\"><v>3</v></c><c r=\"H4\" t=\"d\"><v>2012-03-05T00:00:00</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" s=\"0\"><v>1E+20</v></c><c r=\"B5\"><v>-0.000001</v></c></row>";
    // Only the sheet data and styles vary here; the expected title is whatever workbook() gives
    // its one sheet.
    const Sheet sheet = read(workbook(data, shared, numFmts, xfs));
    EXPECT_EQ(sheet.title, QStringLiteral("数据"));
    // Each inner list is a row from column A; shorter lists leave later columns unchecked.
    const QList<QStringList> expected = {
        {"科目编码", "银行存款 ", QStringLiteral("一\r二"), ""},
        {"1001", "1234.5", "0.3", "内联'文字"},
        {"TRUE", "FALSE", "#DIV/0!", "公式"},
        // A time of day is dropped: the books keep dates only.
        {"2012-3-5", "2012-3-5", "2012-3-5", "2012-3-5", "18:00:00", "-1234.5", "3", "2012-3-5"},
        {"1e+20", "-0.000001"},
    };
    // rowCount must match exactly, so no extra trailing rows may appear; the loop compares only
    // the listed columns of each row.
    ASSERT_EQ(sheet.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < expected.at(r).size(); ++c)
            EXPECT_EQ(sheet.cell(r, c), expected.at(r).at(c)) << "row " << r << " column " << c;
    }
}

// Cells without r take the next column, and a row without r takes the next row; row 4's explicit
// number leaves rows 2 and 3 empty, and D4 follows C4.
TEST(XlsxReaderTest, MissingReferencesAndGapsKeepPositions) {
    const QString data = "<row><c t=\"inlineStr\"><is><t>a</t></is></c>"
                         "<c t=\"inlineStr\"><is><t>b</t></is></c></row>"
                         "<row r=\"4\"><c r=\"C4\" t=\"inlineStr\"><is><t>c</t></is></c>"
                         "<c t=\"inlineStr\"><is><t>d</t></is></c></row>";
    const Sheet sheet = read(workbook(data));
    EXPECT_EQ(sheet.cell(0, 0), "a");
    EXPECT_EQ(sheet.cell(0, 1), "b");
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.cell(1, 0), "");
    EXPECT_EQ(sheet.cell(3, 2), "c");
    EXPECT_EQ(sheet.cell(3, 3), "d");
}

// In the 1904 system serial 39511 is 1462 days short of the 1900 system's 40973, so it must show
// the same 2012-3-5.
TEST(XlsxReaderTest, DateSystem1904) {
    const Sheet sheet = read(workbook("<row><c r=\"A1\" s=\"1\"><v>39511</v></c></row>", {}, {},
                                      "<xf numFmtId=\"14\"/>", "<workbookPr date1904=\"1\"/>"));
    EXPECT_EQ(sheet.cell(0, 0), "2012-3-5");
}

// Sheet order in workbook.xml decides: the first entry is a chartsheet (rId7) and must be skipped,
// the second (rId9) is the worksheet read, and the default sheet1.xml holds a decoy that must not
// be read.
TEST(XlsxReaderTest, FirstWorksheetFoundThroughRelationships) {
    // The same base URI serves as the r: namespace and as the prefix of each relationship Type.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto parts = workbook("<row><c r=\"A1\" t=\"inlineStr\"><is><t>诱饵</t></is></c></row>");
    parts =
        replacePart(parts, "xl/workbook.xml",
                    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"" +
                        rel +
                        "\"><sheets>"
                        "<sheet name=\"图表\" sheetId=\"3\" r:id=\"rId7\"/>"
                        "<sheet name=\"第一张\" sheetId=\"2\" r:id=\"rId9\"/>"
                        "<sheet name=\"第二张\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // rId9's target is absolute and contains "..", so it must resolve to xl/worksheets/first.xml.
    parts = replacePart(parts, "xl/_rels/workbook.xml.rels",
                        "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                            "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId7\" Type=\"" +
                            rel +
                            "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId9\" Type=\"" +
                            rel +
                            "/worksheet\" Target=\"/xl/data/../worksheets/first.xml\"/>"
                            "</Relationships>");
    // The part that rId9 points to is added to the package here.
    parts.append(qMakePair(
        QStringLiteral("xl/worksheets/first.xml"),
        QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>对的"
                   "</t></is></c></row></sheetData></worksheet>")));
    // Success shows in both the title, taken from the chosen sheet entry, and B1's text from
    // first.xml.
    const Sheet sheet = read(parts);
    EXPECT_EQ(sheet.title, QStringLiteral("第一张"));
    EXPECT_EQ(sheet.cell(0, 1), QStringLiteral("对的"));
}

// maxColumns = 2 keeps columns A and B; C1 and XFD1 are dropped, and the row is not padded with an
// empty B, so row 0 is exactly {"1"}.
TEST(XlsxReaderTest, ColumnLimitDropsCellsBeyond) {
    SheetReadLimits limits;
    limits.maxColumns = 2;
    const Sheet sheet = read(workbook("<row><c r=\"A1\"><v>1</v></c><c r=\"C1\"><v>3</v></c>"
                                      "<c r=\"XFD1\"><v>4</v></c></row>"),
                             limits);
    EXPECT_EQ(sheet.rows.value(0), QStringList{"1"});
}

TEST(XlsxReaderTest, BadFilesGiveAReasonNotACrash) {
    // A valid package whose prefixes make the truncated cases.
    const QByteArray good = zip(workbook("<row><c r=\"A1\"><v>1</v></c></row>"));
    SheetReadLimits small;
    // 100 000 bytes, below the one million spaces in the "unpacks too large" case.
    small.maxUnpackedBytes = 100'000;
    SheetReadLimits fewCells;
    // Two cells allowed against manyCells' three, which must give tooLarge.
    fewCells.maxCells = 2;
    const QByteArray manyCells = zip(workbook(
        "<row><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c r=\"C1\"><v>3</v></c></row>"));
    const struct {
        const char *what;
        QByteArray bytes;
        SheetReadLimits limits;
        QString reason;
    } cases[] = {
        {"empty file", {}, {}, readErrors::notWorkbook()},
        {"plain text", "科目编码,科目名称\n1001,现金\n", {}, readErrors::notWorkbook()},
        {"zip header only", "PK\x03\x04garbage", {}, readErrors::notWorkbook()},
        // A workbook cut short (an interrupted copy or download) is damaged, not foreign.
        {"cut in half", good.left(good.size() / 2), {}, readErrors::damaged()},
        {"cut after the first part", good.left(60), {}, readErrors::damaged()},
        {"zip of other files", zip({{"readme.txt", "hello"}}), {}, readErrors::damaged()},
        {"broken sheet xml",
         zip(replacePart(workbook(""), "xl/worksheets/sheet1.xml",
                         "<worksheet><sheetData><row><c><v>1</v></row>")),
         {},
         readErrors::damaged()},
        {"no worksheet",
         zip(replacePart(workbook(""), "xl/workbook.xml", "<workbook><sheets/></workbook>")),
         {},
         readErrors::noWorksheet()},
        {"unpacks too large",
         zip(replacePart(workbook(""), "xl/worksheets/sheet1.xml",
                         "<worksheet><sheetData>" + QByteArray(1'000'000, ' ') +
                             "</sheetData></worksheet>")),
         small, readErrors::unpackedTooLarge(small.maxUnpackedBytes)},
        {"too many cells", manyCells, fewCells, readErrors::tooLarge()},
    };
    // Each case reads with its own limits; what names the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(error(c.bytes, c.limits), c.reason) << c.what;
}

// A worksheet of some 16 MB of one-cell rows that packs to a few KB: a small zip bomb.
QByteArray bombSheet() {
    // Reserving 16 MiB plus 64 bytes covers the last append: the loop stops at the first size at
    // or past 16 MiB, so it overshoots by less than one 26-byte row.
    QByteArray rows;
    rows.reserve(16 * 1024 * 1024 + 64);
    const QByteArray row = "<row><c><v>1</v></c></row>";
    while (rows.size() < 16 * 1024 * 1024)
        rows += row;
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

// The package with the worksheet's unpacked size rewritten in both of its headers, as a bomb
// made to slip past a check of the declared sizes would have it.
QByteArray declaringSheetSize(QByteArray zipBytes, quint32 size) {
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // Local header: name length at 26, name at 30, size at 22; central header: 28, 46, 24.
    const struct {
        QByteArray signature;
        int nameLength, nameAt, sizeAt;
    } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
    for (const auto &h : headers) {
        // Every occurrence of the signature is visited; searching again from at + 4 skips the
        // match just handled.
        for (qsizetype at = zipBytes.indexOf(h.signature); at >= 0;
             at = zipBytes.indexOf(h.signature, at + 4)) {
            // The name length is a 16-bit little-endian field.
            const quint16 length =
                qFromLittleEndian<quint16>(zipBytes.constData() + at + h.nameLength);
            // Only headers whose name field equals the sheet's path get the 32-bit size rewritten,
            // so other parts, and signature-like bytes whose following bytes do not hold this
            // path, are left alone.
            if (zipBytes.mid(at + h.nameAt, length) == name)
                qToLittleEndian<quint32>(size, zipBytes.data() + at + h.sizeAt);
        }
    }
    return zipBytes;
}

TEST(XlsxReaderTest, ZipBombIsRefusedAsItUnpacks) {
    const QByteArray honest =
        zip(replacePart(workbook(""), "xl/worksheets/sheet1.xml", bombSheet()));
    // Under 200 000 packed bytes against some 16 MiB unpacked shows the package really is a bomb.
    ASSERT_LT(honest.size(), 200'000);
    SheetReadLimits limits;
    limits.maxUnpackedBytes = 1024 * 1024;
    // The refusal is the same text whatever size the package declares.
    const QString refused = readErrors::unpackedTooLarge(limits.maxUnpackedBytes);
    // The text is pinned here, with the 1 MiB limit written as 1 MB.
    EXPECT_EQ(refused, QStringLiteral("文件解压后超过 1 MB，文件过大，无法导入"));
    // The true size, a size under the limit, and one over it; only the true header sizes match the
    // data.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"declares its size", honest},
        {"declares less than the limit", declaringSheetSize(honest, 1000)},
        {"declares a little more than the limit", declaringSheetSize(honest, 2 * 1024 * 1024)},
    };
    for (const auto &c : cases) {
        // The whole read is refused in every case.
        EXPECT_EQ(error(c.bytes, limits), refused) << c.what;

        // The part stops as soon as what it unpacked passes the limit, not at its end.
        const auto package = ZipPackage::fromBytes(c.bytes, limits.maxUnpackedBytes);
        // The part is opened directly to see where unpacking stops.
        std::unique_ptr<ZipPartDevice> part;
        try {
            // Opening may already refuse when the declared size is over the limit.
            part = package->open(QStringLiteral("xl/worksheets/sheet1.xml"));
        } catch (const ReadFailure &failure) {
            EXPECT_EQ(failure.reason, refused) << c.what; // refused before unpacking
            continue;
        }
        // If open did not throw, it must return a device.
        ASSERT_TRUE(part) << c.what;
        char buffer[64 * 1024];
        // Drains the part until read returns 0 or less.
        while (part->read(buffer, sizeof buffer) > 0) {
        }
        // Unpacking may pass the limit by at most one read: 1 048 576 + 65 536 = 1 114 112 bytes.
        EXPECT_LE(part->consumed(), limits.maxUnpackedBytes + qint64(sizeof buffer)) << c.what;
        try {
            // The stopped read must surface as the refusal; reaching ADD_FAILURE means the whole
            // bomb was unpacked.
            part->throwIfFailed();
            ADD_FAILURE() << c.what << ": read to its end";
        } catch (const ReadFailure &failure) {
            EXPECT_EQ(failure.reason, refused) << c.what;
        }
    }
}

// Builds a package from the sheet data and shared items and reads it with a request under default
// limits.
SheetReadResult readRequest(const QString &sheetData, const SheetRequest &request,
                            const QString &shared = QString()) {
    return XlsxReader().readBytes(zip(workbook(sheetData, shared)), request);
}

// Stored digits are kept as written, trailing zeros included, except that more than 15 significant
// digits round to 15 (0.30000000000000004 to 0.3); exponents expand unless the number is very
// large, as with 1E+20.
TEST(XlsxReaderTest, NumbersAsTheCellHoldsThem) {
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"1234.5678901234", "1234.5678901234"}, // no longer cut to six decimals
        {"3.50", "3.50"},
        {"9999999999999.99", "9999999999999.99"},
        {"-0.000001", "-0.000001"},
        {"0.30000000000000004", "0.3"}, // Excel's 17 digits of 0.1 + 0.2: it shows 15
        {"1234.5599999999999", "1234.56"},
        {"1.5E-3", "0.0015"},
        {"1.23456789012345E+12", "1234567890123.45"},
        {"1E+20", "1e+20"},
        {"12", "12"},
    };
    // Case i goes to cell A of row i + 1, so row i of the sheet holds case i.
    QString data;
    for (int i = 0; i < int(std::size(cases)); ++i)
        data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c></row>")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(cases[i].stored));
    const Sheet sheet = read(workbook(data));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(sheet.cell(i, 0), QString::fromUtf8(cases[i].shown)) << cases[i].stored;
}

// openpyxl and other writers leave formulas uncomputed: an empty cell would pass for a blank.
TEST(XlsxReaderTest, FormulaWithoutAComputedValueIsRefusedWhereItIsRead) {
    // C3's formula carries a computed value of 3; E3's has none.
    const QString data = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                         "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                         "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"C3\"><f>A1+A2</f><v>3</v></c>"
                         "<c r=\"E3\"><f>SUM(A1:A3)</f></c></row>";
    // With no request every column is read, so E3 stops the read, and the message names row 3 and
    // column E.
    const SheetReadResult all = readRequest(data, {});
    EXPECT_FALSE(all.sheet);
    EXPECT_EQ(all.error, QStringLiteral("第3行 E 列是公式,请另存为数值或 .xlsx"));
    // Reading only columns A to C never reaches E3, and C3 gives its computed value.
    const SheetReadResult firstThree = readRequest(data, SheetRequest::firstColumns(3, true));
    ASSERT_TRUE(firstThree.sheet) << firstThree.error.toStdString();
    EXPECT_EQ(firstThree.sheet->cell(2, 2), "3");
}

// Only the cells asked for are kept: a cell far to the right pads no row, a shared string
// nobody reads is never held, and the first blank row ends a grid import's read.
TEST(XlsxReaderTest, KeepsOnlyTheRequestedCells) {
    // Three shared items; C2 asks for item 7, past the end, and reads as empty.
    const QString shared = "<si><t>甲</t></si><si><t>乙</t></si><si><t>丙</t></si>";
    const QString data =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c>"
        "<c r=\"IV1\"><v>9</v></c></row>"
        "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>7</v></c>"
        "<c r=\"IV2\"><v>9</v></c></row>"
        "<row r=\"3\"><c r=\"IV3\"><v>9</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c></row>";
    // Columns A to C give rows {甲, "", 乙}, {"", "2"} with C2's empty trimmed, an empty row 3 whose
    // only cell is IV3, and {丙}; stopping at the first blank row ends after row 2; columns {2, 0}
    // return C then A; one row with no column limit runs from A to IV, column 256, so D to IU are
    // 252 empty cells.
    const struct {
        const char *what;
        SheetRequest request;
        QList<QStringList> rows;
    } cases[] = {
        {"columns a-c",
         SheetRequest::firstColumns(3, false),
         {{"甲", "", "乙"}, {"", "2"}, {}, {"丙"}}},
        {"until the first blank row",
         SheetRequest::firstColumns(3, true),
         {{"甲", "", "乙"}, {"", "2"}}},
        {"columns in another order",
         [] {
             SheetRequest r;
             r.columns = {2, 0};
             return r;
         }(),
         {{"乙", "甲"}, {}, {}, {"", "丙"}}},
        {"the header row",
         [] {
             SheetRequest r;
             r.maxRows = 1;
             return r;
         }(),
         {QStringList{"甲", "", "乙"} + QStringList(252, QString()) + QStringList{"9"}}},
    };
    for (const auto &c : cases) {
        // Every case reads the same data and shared items; only the request changes.
        const SheetReadResult result = readRequest(data, c.request, shared);
        ASSERT_TRUE(result.sheet) << c.what << result.error.toStdString();
        EXPECT_EQ(result.sheet->rows, c.rows) << c.what;
    }
}

TEST(XlsxReaderTest, ProgressIsReportedAndCancellingStopsTheRead) {
    QString data;
    // 3000 one-cell rows, enough for several progress reports.
    for (int r = 1; r <= 3000; ++r)
        data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r);
    SheetRequest request = SheetRequest::firstColumns(1, true);
    QList<qint64> reported;
    // Each report must keep done within total, and returning true lets the read go on.
    request.progress = [&](qint64 done, qint64 total) {
        EXPECT_LE(done, total);
        reported << done;
        return true;
    };
    const SheetReadResult whole = readRequest(data, request);
    ASSERT_TRUE(whole.sheet);
    EXPECT_EQ(whole.sheet->rowCount(), 3000);
    // More than two reports: progress comes during the read, not only at its ends.
    EXPECT_GT(reported.size(), 2);

    int calls = 0;
    // True on the first call and false on the second, so the read is cancelled at the second
    // report.
    request.progress = [&](qint64, qint64) { return ++calls < 2; };
    const SheetReadResult cancelled = readRequest(data, request);
    EXPECT_FALSE(cancelled.sheet);
    EXPECT_TRUE(cancelled.cancelled);
    // A cancelled read gives no sheet, sets cancelled and leaves error empty, so a caller can tell
    // it from a failure.
    EXPECT_TRUE(cancelled.error.isEmpty());
}

} // namespace
