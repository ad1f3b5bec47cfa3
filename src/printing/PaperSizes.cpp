// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PaperSizes.h"

#include "printing/PrintTable.h"

#include <QSizeF>
#include <QStringList>

namespace paperSizes {

// Built once on first call; this order is the order numberList and helpText list the papers in.
// The voucher sheet is a custom 240 × 140 mm size, and ExactMatch keeps Qt from snapping it to a
// nearby standard sheet.
const std::vector<Paper> &supported() {
    static const std::vector<Paper> papers = {
        {kVoucherPaper, QStringLiteral("凭证纸"),
         QPageSize(QSizeF(240, 140), QPageSize::Millimeter, QStringLiteral("凭证纸 240×140"),
                   QPageSize::ExactMatch)},
        {9, QStringLiteral("A4"), QPageSize(QPageSize::A4)},
        {11, QStringLiteral("A5"), QPageSize(QPageSize::A5)},
        {13, QStringLiteral("B5"), QPageSize(QPageSize::JisB5)},
        {8, QStringLiteral("A3"), QPageSize(QPageSize::A3)},
        {1, QStringLiteral("Letter"), QPageSize(QPageSize::Letter)},
        {5, QStringLiteral("Legal"), QPageSize(QPageSize::Legal)},
    };
    return papers;
}

// Converts to the layout's 0.1 mm unit so it can be compared with PrintTable().width(): A4's 210
// mm gives 2100, the voucher sheet's 240 mm gives 2400.
int Paper::width() const {
    return qRound(size.size(QPageSize::Millimeter).width() * 10);
}

int Paper::height() const {
    return qRound(size.size(QPageSize::Millimeter).height() * 10);
}

// Rounded to whole millimetres for display only; width() and height() keep the 0.1 mm precision.
QString Paper::description() const {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return QStringLiteral("%1 (%2×%3 毫米)")
        .arg(name)
        .arg(qRound(mm.width()))
        .arg(qRound(mm.height()));
}

// Linear search over the static list. The pointer refers into that list, so it stays valid for the
// rest of the run.
const Paper *find(int number) {
    for (const Paper &paper : supported()) {
        if (paper.number == number)
            return &paper;
    }
    return nullptr;
}

std::optional<QPageSize> pageSizeFor(int number) {
    if (const Paper *paper = find(number))
        return paper->size;
    return std::nullopt;
}

// Lists only papers at least as wide as the voucher table. With the default table of 1770 units,
// A5 (1480) is left out, while B5 (1820) and the voucher sheet (2400) are kept.
QString numberList() {
    QStringList items;
    for (const Paper &paper : supported()) {
        if (paper.width() >= PrintTable().width())
            items << QStringLiteral("%1 %2").arg(paper.number).arg(paper.description());
    }
    return items.join(QStringLiteral("、"));
}

// Unlike numberList, this lists every paper and marks the ones narrower than the table as 太窄.
QString helpText() {
    QStringList lines{QStringLiteral("纸张类型编号:")};
    for (const Paper &paper : supported()) {
        const QSizeF mm = paper.size.size(QPageSize::Millimeter);
        lines << QStringLiteral("%1  %2  %3×%4 毫米%5")
                     .arg(paper.number)
                     .arg(paper.name)
                     .arg(qRound(mm.width()))
                     .arg(qRound(mm.height()))
                     .arg(paper.width() < PrintTable().width()
                              ? QStringLiteral("  (太窄, 放不下凭证表格)")
                              : QString());
    }
    lines << QString() << QStringLiteral("打印机没有所选的纸张时, 使用尺寸最接近的纸张。")
          << QStringLiteral("行高、边距的单位是 0.1 毫米, 例如 85 即 8.5 毫米。")
          << QStringLiteral("记录行数是每页打印的凭证分录行数, 至少为 1。")
          << QStringLiteral("保存时检查: 凭证表格 (宽 %1 毫米) 要放得下左右边距之间, 一页的各行"
                            "与上下边距要放得下纸张的高度。")
                 .arg(PrintTable().width() / 10.0);
    return lines.join(QLatin1Char('\n'));
}

} // namespace paperSizes
