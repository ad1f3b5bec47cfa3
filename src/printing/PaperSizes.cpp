#include "printing/PaperSizes.h"

#include <QSizeF>
#include <QStringList>

namespace paperSizes {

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

std::optional<QPageSize> pageSizeFor(int number) {
    for (const Paper &paper : supported()) {
        if (paper.number == number)
            return paper.size;
    }
    return std::nullopt;
}

QString helpText() {
    QStringList lines{QStringLiteral("纸张类型编号:")};
    for (const Paper &paper : supported()) {
        const QSizeF mm = paper.size.size(QPageSize::Millimeter);
        lines << QStringLiteral("%1  %2  %3×%4 毫米")
                     .arg(paper.number)
                     .arg(paper.name)
                     .arg(qRound(mm.width()))
                     .arg(qRound(mm.height()));
    }
    lines << QString()
          << QStringLiteral("其他编号按 A4 纸打印。打印机没有所选的纸张时, 使用尺寸最接近的纸张。")
          << QStringLiteral("行高、边距的单位是 0.1 毫米, 例如 85 即 8.5 毫米。")
          << QStringLiteral("记录行数是每页打印的凭证分录行数, 至少为 1。");
    return lines.join(QLatin1Char('\n'));
}

} // namespace paperSizes
