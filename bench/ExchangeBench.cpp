// SPDX-License-Identifier: GPL-3.0-or-later
// Reading large or hostile workbooks: time and peak memory of the two ways the program reads
// a sheet, on generated .xlsx files of the shapes that once exhausted memory.
//
//   qorvan-exchange-bench [--shapes iv-100k,iv-1m,shared-620k,bomb-1.5g] [--dir DIR]
//
// Shapes:
//   iv-100k, iv-1m  a voucher header in row 1 and one number cell per row in column IV, for
//                   100,000 and 1,048,576 rows (Excel's last row);
//   shared-620k     a shared-strings table of about 620 KB packed (some 240 MB unpacked) and
//                   a thousand voucher rows naming strings spread over all of it;
//   bomb-1.5g       a zip bomb: one-cell rows that pack to about 1.4 MB and unpack to 1.5 GB,
//                   to be refused at the unpacking limit. A plain baseline of the same run:
//                   `unzip -p bomb-1.5g.xlsx xl/worksheets/sheet1.xml | wc -c`.
// Reads:
//   vouchers  what `qorvan-cli import-vouchers` reads (the header, then the columns it names);
//   grid      what a list window's 导入 reads (columns a–b up to the first blank row).
// Each read runs in a child process of its own, so its peak memory (VmHWM) is its own.
#include "Measure.h"
#include "cli/VoucherImport.h"
#include "exchange/GridImport.h"
#include "exchange/WorkbookReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <zip.h>

namespace {

const char *const kUsage =
    "usage: qorvan-exchange-bench [--shapes iv-100k,iv-1m,shared-620k,bomb-1.5g] [--dir DIR]\n";

QByteArray contentTypes() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
}

// Writes a workbook of one worksheet from its sheet data and shared-string items.
bool writeWorkbook(const QString &path, const QByteArray &sheetData, const QByteArray &shared) {
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QList<QPair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml", contentTypes()},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
         "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + main + " xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
         "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
             rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + main + "><sheetData>" +
                                         sheetData + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + main + ">" + shared + "</sst>"},
    };
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, content] : parts) {
        // libzip reads the buffer at zip_close: the parts stay alive until then.
        zip_source_t *source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

QByteArray inlineCell(const QByteArray &reference, const QString &text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
}

QByteArray voucherHeader() {
    QByteArray row = "<row r=\"1\">";
    const char *const columns = "ABCDE";
    const QStringList titles{"入账日期", "凭证摘要", "科目编码", "借方金额", "贷方金额"};
    for (int c = 0; c < titles.size(); ++c)
        row += inlineCell(QByteArray(1, columns[c]) + "1", titles.at(c));
    return row;
}

// A voucher header in row 1, then one number cell per row in column IV.
bool writeColumnIv(const QString &path, int rows) {
    QByteArray data = voucherHeader() + "<c r=\"IV1\"><v>1</v></c></row>";
    data.reserve(qsizetype(rows) * 48);
    for (int r = 2; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\"><c r=\"IV" + n + "\"><v>" + n + "</v></c></row>";
    }
    return writeWorkbook(path, data, {});
}

// Some 10 million short strings that pack to about 620 KB, and a thousand voucher rows whose
// summaries name strings spread over the whole table, the last one included.
bool writeSharedStrings(const QString &path) {
    constexpr int kStrings = 10'000'000;
    constexpr int kRows = 1000;
    QByteArray shared;
    shared.reserve(qsizetype(kStrings) * 24);
    for (int i = 0; i < kStrings; ++i) {
        // Mostly one text, now and then a numbered one: packs tightly, as such files do.
        if (i % 1000 == 0)
            shared += "<si><t>摘要" + QByteArray::number(i) + "</t></si>";
        else
            shared += "<si><t>摘要</t></si>";
    }
    QByteArray data = voucherHeader() + "</row>";
    for (int r = 2; r <= kRows + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        const int index = int(qint64(kStrings - 1) * (r - 1) / kRows);
        data += "<row r=\"" + n + "\">" + inlineCell("A" + n, QStringLiteral("2012-1-5")) +
                "<c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>" +
                "<c r=\"C" + n + "\"><v>1002</v></c><c r=\"D" + n + "\"><v>" +
                QByteArray::number(r) + ".25</v></c></row>";
    }
    return writeWorkbook(path, data, shared);
}

// About 1.5 GB of one-cell rows, which deflate packs a thousand to one.
bool writeBomb(const QString &path) {
    const QByteArray row = "<row><c><v>1</v></c></row>";
    const qint64 size = 1'500'000'000;
    QByteArray data;
    data.reserve(qsizetype(size + row.size()));
    while (data.size() < size)
        data += row;
    return writeWorkbook(path, data, {});
}

struct Shape {
    QString name;
    std::function<bool(const QString &)> write;
};

QList<Shape> allShapes() {
    return {{QStringLiteral("iv-100k"), [](const QString &p) { return writeColumnIv(p, 100'000); }},
            {QStringLiteral("iv-1m"), [](const QString &p) { return writeColumnIv(p, 1'048'576); }},
            {QStringLiteral("shared-620k"), writeSharedStrings},
            {QStringLiteral("bomb-1.5g"), writeBomb}};
}

// The child: one read of one file, "read MS PEAK_MB BEFORE_MB RESULT" on stdout.
int readOnce(const QString &path, const QString &kind) {
    const MemoryMb before = memoryMb();
    QElapsedTimer timer;
    timer.start();
    QString result;
    if (kind == QStringLiteral("vouchers")) {
        const SheetReadResult read = VoucherImport::readFile(path);
        result = read.sheet ? QStringLiteral("%1 rows").arg(read.sheet->rowCount()) : read.error;
    } else {
        const SheetReadResult read =
            WorkbookReader::read(path, SheetRequest::firstColumns(2, true));
        const auto grid = read.sheet
                              ? GridImport::fromSheet(*read.sheet, 2, GridImport::Mode::Marker)
                              : std::nullopt;
        result = !read.sheet ? read.error
                 : grid      ? QStringLiteral("%1 rows").arg(grid->rows.size())
                             : QStringLiteral("first row blank");
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QTextStream(stdout) << "read " << ms << ' ' << memoryMb().peak << ' ' << before.peak << ' '
                        << result << '\n';
    return 0;
}

int run(const QStringList &shapes, const QString &dir) {
    QTextStream out(stdout);
    out << "shape          read       time        peak memory  (process before reading)  result\n";
    for (const Shape &shape : allShapes()) {
        if (!shapes.contains(shape.name))
            continue;
        const QString path = dir + QLatin1Char('/') + shape.name + QStringLiteral(".xlsx");
        if (!QFile::exists(path)) {
            QElapsedTimer timer;
            timer.start();
            if (!shape.write(path)) {
                out << "cannot write " << path << '\n';
                return 1;
            }
            out << "(" << shape.name << ": " << QFileInfo(path).size() / 1024 << " KB written in "
                << timer.elapsed() / 1000.0 << " s)\n";
            out.flush();
        }
        for (const QString &kind : {QStringLiteral("vouchers"), QStringLiteral("grid")}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--read"), path, kind});
            child.waitForFinished(-1);
            const QStringList figures =
                QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            if (child.exitStatus() != QProcess::NormalExit || figures.size() < 5 ||
                figures.first() != QStringLiteral("read")) {
                out << shape.name << "  " << kind
                    << "  failed: " << child.readAllStandardError().right(300) << '\n';
                continue;
            }
            out << QStringLiteral("%1 %2 %3 ms %4 MB  (%5 MB)  %6\n")
                       .arg(shape.name, -14)
                       .arg(kind, -9)
                       .arg(figures.at(1).toDouble(), 9, 'f', 0)
                       .arg(figures.at(2).toDouble(), 9, 'f', 1)
                       .arg(figures.at(3).toDouble(), 5, 'f', 1)
                       .arg(figures.mid(4).join(QLatin1Char(' ')));
            out.flush();
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QStringLiteral("--read"))
        return readOnce(args.at(1), args.at(2));
    QStringList shapes;
    for (const Shape &shape : allShapes())
        shapes << shape.name;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--shapes") && i + 1 < args.size()) {
            shapes = args.at(++i).split(QLatin1Char(','));
        } else if (args.at(i) == QStringLiteral("--dir") && i + 1 < args.size()) {
            dir = args.at(++i);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    QTemporaryDir temporary;
    if (dir.isEmpty())
        dir = temporary.path();
    QDir().mkpath(dir);
    return run(shapes, dir);
}
