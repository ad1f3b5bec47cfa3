// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintSettings.h"

#include "app/Session.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/Formatting.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "printing/PaperSizes.h"
#include "printing/PrintTable.h"

#include <QStringList>
#include <cmath>

namespace {

// Indexes into the twelve-value order shared by valuesOf, layoutOf, columns() and captions(). They
// also serve as the field numbers of refusals, so the dialog can focus the right box.
constexpr int kTotalRowHeight = 0;
constexpr int kLeftMargin = 8;
constexpr int kRowsPerPage = 10;
constexpr int kPaperType = 11;

// The order must match columns(), because load and save pair value i with column i.
std::array<double, PrintSettings::kFieldCount> valuesOf(const PrintLayout &l) {
    return {l.totalRowHeight,  l.titleRowHeight,     l.companyRowHeight,    l.dateRowHeight,
            l.headerRowHeight, l.signatureRowHeight, l.topMargin,           l.bottomMargin,
            l.leftMargin,      l.rightMargin,        double(l.rowsPerPage), double(l.paperType)};
}

// This is the inverse of valuesOf. int() truncates, so a stored 5.9 becomes 5. parse rejects
// fractions, but load passes raw database values through here.
PrintLayout layoutOf(const std::array<double, PrintSettings::kFieldCount> &v) {
    PrintLayout l;
    l.totalRowHeight = v[0];
    l.titleRowHeight = v[1];
    l.companyRowHeight = v[2];
    l.dateRowHeight = v[3];
    l.headerRowHeight = v[4];
    l.signatureRowHeight = v[5];
    l.topMargin = v[6];
    l.bottomMargin = v[7];
    l.leftMargin = v[8];
    l.rightMargin = v[9];
    l.rowsPerPage = int(v[kRowsPerPage]);
    l.paperType = int(v[kPaperType]);
    return l;
}

// A length in 0.1 mm as millimetres: 1770 → "177", 85 → "8.5".
QString millimetreText(double tenths) {
    return QString::number(tenths / 10.0);
}

// Used in both select and insert, so the column order always matches the value order.
QString columnList() {
    return QStringList(PrintSettings::columns().begin(), PrintSettings::columns().end())
        .join(QStringLiteral(", "));
}

} // namespace

// These are the database column names. Index 5 is spelled 记账复核行高 here, while captions() shows it
// differently.
const std::array<QString, PrintSettings::kFieldCount> &PrintSettings::columns() {
    static const std::array<QString, kFieldCount> names = {
        QStringLiteral("记录合计行高"), QStringLiteral("记账凭证行高"),
        QStringLiteral("单位名称行高"), QStringLiteral("日期行高"),
        QStringLiteral("科目摘要行高"), QStringLiteral("记账复核行高"),
        QStringLiteral("上边距"),       QStringLiteral("下边距"),
        QStringLiteral("左边距"),       QStringLiteral("右边距"),
        QStringLiteral("记录行数"),     QStringLiteral("纸张类型")};
    return names;
}

// A copy of columns() with only the caption of index 5 replaced.
const std::array<QString, PrintSettings::kFieldCount> &PrintSettings::captions() {
    static const std::array<QString, kFieldCount> names = [] {
        auto c = columns();
        c[5] = QStringLiteral("记账审核行高");
        return c;
    }();
    return names;
}

// Only the first row with id '1' (by rowid) is read. Values are not checked here, and a NULL
// column reads as 0.
PrintLayout PrintSettings::load() {
    QSqlQuery query = m_db.exec(QStringLiteral("select %1 from 打印设置 where id='1' order by "
                                               "rowid limit 1")
                                    .arg(columnList()));
    if (!query.next())
        return defaults();
    std::array<double, kFieldCount> values{};
    for (int i = 0; i < kFieldCount; ++i)
        values[i] = query.value(i).toDouble();
    return layoutOf(values);
}

// 记录行数 and 纸张类型 are bound as ints, so they are stored as whole numbers. The update, the fallback
// insert and the log entry share one transaction.
void PrintSettings::save(const PrintLayout &layout, const Operator &by) {
    QStringList assignments;
    QVariantList values;
    const auto numbers = valuesOf(layout);
    for (int i = 0; i < kFieldCount; ++i) {
        assignments << columns()[i] + QStringLiteral("=?");
        if (i == kRowsPerPage || i == kPaperType)
            values << int(numbers[i]);
        else
            values << numbers[i];
    }
    Transaction transaction(m_db);
    const int updated = m_db.exec(QStringLiteral("update 打印设置 set %1 where id='1'")
                                      .arg(assignments.join(QLatin1Char(','))),
                                  values)
                            .numRowsAffected();
    // No row matched, so the row is put back with id '1'. The twelve placeholders must stay equal
    // to kFieldCount.
    if (updated == 0)
        m_db.exec(
            QStringLiteral("insert into 打印设置 (id, %1) values ('1',?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(columnList()),
            values);
    OperationLog::append(m_db, by, QStringLiteral("保存打印设置"), QStringLiteral("打印设置"),
                         QString(), ChangedParts{QStringLiteral("打印设置")});
    transaction.commit();
}

PrintSettings::Texts PrintSettings::texts(const PrintLayout &layout) {
    Texts texts;
    const auto numbers = valuesOf(layout);
    for (int i = 0; i < kFieldCount; ++i)
        texts[i] = formatting::plainNumber(numbers[i]);
    return texts;
}

// Boxes are checked in box order, and checking stops at the first bad one. For example, "abc" or
// "inf" fails the number test, "5.5" in 记录行数 fails the whole-number test, and "-1" in a margin
// fails the range test. The ±1e9 bound on 纸张类型 keeps layoutOf's int() in range; whether the number
// is a known paper is left to fits().
PrintSettings::Parsed PrintSettings::parse(const Texts &texts) {
    std::array<double, kFieldCount> values{};
    for (int i = 0; i < kFieldCount; ++i) {
        const QString caption = captions()[i];
        bool ok = false;
        const double value = texts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return {std::nullopt, i, QStringLiteral("“%1”必须是数字,设置未保存").arg(caption)};
        if (i == kRowsPerPage) {
            if (value != std::floor(value) || value < 1 || value > PrintLayout::kMaxRowsPerPage)
                return {std::nullopt, i,
                        QStringLiteral("“%1”必须是 1 到 %2 之间的整数,设置未保存")
                            .arg(caption)
                            .arg(PrintLayout::kMaxRowsPerPage)};
        } else if (i == kPaperType) {
            if (value != std::floor(value) || std::fabs(value) > 1e9)
                return {std::nullopt, i, QStringLiteral("“%1”必须是整数,设置未保存").arg(caption)};
        } else if (value < 0 || value > PrintLayout::kMaxLength) {
            return {std::nullopt, i,
                    QStringLiteral("“%1”必须是 0 到 %2 之间的数字,设置未保存")
                        .arg(caption)
                        .arg(PrintLayout::kMaxLength)};
        }
        values[i] = value;
    }
    // The paper and size checks run only once every box has passed.
    return fits(layoutOf(values));
}

// totalRowHeight is counted rowsPerPage + 1 times: once per voucher line and once for the total
// row. With the defaults, 90+60+60+60+85+85×6+100 = 965, i.e. 96.5 mm, which fits the voucher
// sheet's 1400 units.
double PrintSettings::blockHeight(const PrintLayout &l) {
    // The 凭证号 row has no height of its own: the table's default.
    return l.titleRowHeight + l.companyRowHeight + l.dateRowHeight + PrintTable().defaultRowHeight +
           l.headerRowHeight + l.totalRowHeight * (l.rowsPerPage + 1) + l.signatureRowHeight;
}

// Checks run in this order: the paper is known, the table fits the paper's width, the table plus
// both side margins fits, and the page block fits between the top and bottom margins. The first
// failure is refused, naming the box to fix.
PrintSettings::Parsed PrintSettings::fits(const PrintLayout &layout) {
    const auto refuse = [](int field, const QString &text) {
        return Parsed{std::nullopt, field, text + QStringLiteral(",设置未保存")};
    };
    const paperSizes::Paper *paper = paperSizes::find(layout.paperType);
    if (!paper)
        return refuse(kPaperType, QStringLiteral("“纸张类型”%1 无法打印, 可用的编号: %2")
                                      .arg(layout.paperType)
                                      .arg(paperSizes::numberList()));

    const int table = PrintTable().width();
    // A table too wide for the paper regardless of margins, e.g. A5 at 1480 against a table of
    // 1770.
    if (table > paper->width())
        return refuse(kPaperType, QStringLiteral("凭证表格宽 %1 毫米, %2 放不下, 请选用更宽的纸张")
                                      .arg(millimetreText(table), paper->description()));
    const double sides = layout.leftMargin + layout.rightMargin;
    // With the defaults, 1770 + 100 + 50 = 1920, which fits the voucher sheet's 2400.
    if (table + sides > paper->width())
        return refuse(kLeftMargin,
                      QStringLiteral("左右边距合计 %1 毫米: %2 放下 %3 毫米宽的凭证表格后, "
                                     "左右边距合计最多 %4 毫米")
                          .arg(millimetreText(sides), paper->description(), millimetreText(table),
                               millimetreText(paper->width() - table)));

    // This can be negative when the margins exceed the paper height; then even the one-line block
    // fails below, and the heights are refused.
    const double room = paper->height() - layout.topMargin - layout.bottomMargin;
    if (blockHeight(layout) <= room)
        return {layout, -1, QString()};
    // If a one-line block fits, the refusal reports how many lines do. If totalRowHeight is 0, the
    // block height does not depend on rowsPerPage, so this point is only reached with a positive
    // perLine.
    PrintLayout oneLine = layout;
    oneLine.rowsPerPage = 1;
    const double perLine = layout.totalRowHeight;
    if (blockHeight(oneLine) > room)
        return refuse(kTotalRowHeight,
                      QStringLiteral("%1 上下边距之间只有 %2 毫米, 一页的各行高合计 %3 毫米, "
                                     "请减小行高或上下边距")
                          .arg(paper->description(), millimetreText(room),
                               millimetreText(blockHeight(oneLine))));
    // Each line beyond the first costs perLine. With the defaults on the voucher sheet, the
    // one-line block is 625 and room is 1400, so most = 1 + int(775 / 85) = 10. Ten lines give
    // 1390, which fits; eleven give 1475, which does not.
    const int most = 1 + int((room - blockHeight(oneLine)) / perLine);
    return refuse(kRowsPerPage, QStringLiteral("%1 在这些行高和边距下每页最多打印 %2 行记录, "
                                               "“记录行数”%3 放不下")
                                    .arg(paper->description())
                                    .arg(most)
                                    .arg(layout.rowsPerPage));
}
