// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintTablePainter.h"

#include "printing/PaperSizes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace {

// A cell whose fontName equals this is drawn bold in a sans CJK family.
const QString kBlackFont = QStringLiteral("黑体");
constexpr double kPadding = 10; // 1 mm inside the cell edges
// The width of the table's rules in 0.1 mm; paint() draws them at no less than one device pixel.
constexpr double kRuleWidth = 1.5;

// Returns the first candidate the font database has, ignoring case, or the application's own font
// family when none is installed.
QString firstInstalled(const QStringList &candidates) {
    const QStringList installed = QFontDatabase::families();
    for (const QString &name : candidates) {
        if (installed.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QGuiApplication::font().family();
}

Qt::Alignment alignmentOf(CellAlignment alignment) {
    switch (alignment) {
    case CellAlignment::Centre:
        return Qt::AlignCenter;
    case CellAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlignment::Default:
    case CellAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Negative lengths become 0 before the conversion to millimetres.
double millimetres(double units) {
    return std::max(0.0, units) / 10.0;
}

} // namespace

// Both families are resolved once per run, so a font installed later is not picked up until
// restart.
QString PrintTablePainter::familyFor(const QString &fontName) {
    // SimHei is 黑体 on Windows; the others are the sans CJK faces of other systems.
    static const QString black = firstInstalled(
        {QStringLiteral("SimHei"), kBlackFont, QStringLiteral("Microsoft YaHei"),
         QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")});
    static const QString regular = firstInstalled(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Microsoft YaHei"),
         QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
         QStringLiteral("Droid Sans Fallback")});
    return fontName == kBlackFont ? black : regular;
}

// An unknown paper number falls back to A4 and returns false. The page is always portrait. If the
// device refuses the whole layout, size and margins are applied separately so at least the paper
// is set.
bool PrintTablePainter::setUpPage(QPagedPaintDevice &device, const PrintLayout &layout) {
    const auto known = paperSizes::pageSizeFor(layout.paperType);
    const QPageSize size = known.value_or(QPageSize(QPageSize::A4));
    const QMarginsF margins(millimetres(layout.leftMargin), millimetres(layout.topMargin),
                            millimetres(layout.rightMargin), millimetres(layout.bottomMargin));
    if (!device.setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Millimeter))) {
        // A printer refuses margins below its own minimum; keep the paper at least.
        device.setPageSize(size);
        device.setPageMargins(margins, QPageLayout::Millimeter);
    }
    return known.has_value();
}

// Returns the number of sheets started, or 0 if painting could not begin. At 600 dpi, one 0.1 mm
// unit is 600/254 ≈ 2.36 pixels, so the 1770-unit table is about 4181 pixels wide.
int PrintTablePainter::paint(QPagedPaintDevice &device) const {
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const double ux = device.logicalDpiX() / 254.0; // device pixels per 0.1 mm
    const double uy = device.logicalDpiY() / 254.0;
    const double pageHeight = device.height();
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, kRuleWidth * ux));
    painter.setPen(pen);

    int sheets = 1;
    double y = 0;
    for (const PrintRow &row : m_table.rows) {
        const double height = (row.height > 0 ? row.height : m_table.defaultRowHeight) * uy;
        // A new sheet starts when a row asks for one or would cross the page bottom, but never
        // before the first row of a page. A row taller than the page is still drawn, on a sheet of
        // its own.
        if (y > 0 && (row.startsSheet || y + height > pageHeight)) {
            device.newPage();
            ++sheets;
            y = 0;
        }
        double x = 0;
        int column = 0;
        // Records the x of every cell boundary, including both outer edges, for the vertical
        // rules.
        std::vector<double> edges{0};
        for (const PrintCell &cell : row.cells) {
            double width = 0;
            // Spans are cut off at the fourth column, so cells beyond it get zero width.
            for (int i = 0; i < cell.span && column < PrintTable::kColumns; ++i, ++column)
                width += m_table.columnWidths[column] * ux;
            const QRectF rect(x, y, width, height);
            if (!cell.text.isEmpty()) {
                QFont font(familyFor(cell.fontName));
                font.setBold(cell.fontName == kBlackFont);
                font.setPixelSize(std::max(
                    1, qRound((cell.fontSize > 0 ? cell.fontSize : m_table.defaultFontSize) * uy)));
                painter.setFont(font);
                // The clip keeps wrapped text inside its own cell; save and restore drop the clip
                // before the next cell.
                painter.save();
                painter.setClipRect(rect);
                painter.drawText(rect.adjusted(kPadding * ux, 0, -kPadding * ux, 0),
                                 int(alignmentOf(cell.alignment)) | Qt::TextWordWrap, cell.text);
                painter.restore();
            }
            x += width;
            edges.push_back(x);
        }
        // Both Ruled and TopRule get the top line, drawn across the width the row's cells covered.
        if (row.rules != RowRules::None)
            painter.drawLine(QPointF(0, y), QPointF(x, y));
        if (row.rules == RowRules::Ruled) {
            for (double edge : edges)
                painter.drawLine(QPointF(edge, y), QPointF(edge, y + height));
        }
        y += height;
    }
    painter.end();
    return sheets;
}

// Written at 600 dpi. The setUpPage result is ignored, so an unknown paper is written on A4.
// Success only means painting began: an empty table still counts as one sheet.
bool PrintTablePainter::writePdf(const PrintLayout &layout, const QString &path) const {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(QStringLiteral("记账凭证"));
    writer.setCreator(QStringLiteral("Qorvan财务软件"));
    setUpPage(writer, layout);
    return paint(writer) > 0;
}
