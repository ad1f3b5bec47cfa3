// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ReportDocumentPainter.h"

#include "printing/PrintTablePainter.h"
#include "printing/ReportDocumentPdf.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace {

// The three margins are shared by pageLayout and printableWidth, so the width the columns are
// fitted to is the width the device is given.
constexpr double kSideMargin = 15; // millimetres
constexpr double kTopMargin = 12;
constexpr double kBottomMargin = 12;
// Millimetres kept clear on each side of a cell's text; every needed column width adds it twice,
// and text() takes it off both sides again.
constexpr double kReportPadding = 1.2; // inside the cell edges
// One typographic point is 1/72 inch, so about 0.3528 mm.
constexpr double kMillimetresPerPoint = 25.4 / 72;
constexpr double kTitlePoints = 18;
// Texts are measured at this pixel size and scaled: hinting at small sizes would distort.
constexpr double kMeasurePixels = 1000;
// Portrait paper down to the smallest size that still reads well, then landscape.
const double kFittingPoints[] = {10, 9.5, 9, 8.5, 8};
// Used only when even the smallest fitting size is too wide on landscape paper.
constexpr double kSmallestPoints = 7;

// True picks the family that stands for "黑体", used for the title; false picks the one for "宋体",
// used for all other text.
QString familyOf(bool black) {
    return PrintTablePainter::familyFor(black ? QStringLiteral("黑体") : QStringLiteral("宋体"));
}

// The pixel size is rounded and kept at least 1, so a very small size on a coarse device still
// gives a usable font.
QFont fontAt(bool black, double pixels) {
    QFont font(familyOf(black));
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    return font;
}

// A row is twice the font size: at 10 pt that is 10 × 0.3528 × 2 ≈ 7.06 mm.
double rowHeight(double points) {
    return points * kMillimetresPerPoint * 2.0;
}

// Millimetres per point of font size that each column's widest text needs.
QList<double> neededPerPoint(const ReportDocument &document, int columns) {
    // Advances measured at 1000 px, divided by 1000 and multiplied by mm per point, give the width
    // per point of size. For example, a 3200 px advance gives 3.2 × 0.3528 ≈ 1.13 mm per point,
    // which is 11.3 mm at 10 pt.
    const QFontMetricsF metrics(fontAt(false, kMeasurePixels));
    QList<double> needed(columns, 0.0);
    const auto widen = [&](int column, const QString &text) {
        // Cells beyond the column count are ignored.
        if (column >= 0 && column < columns)
            needed[column] = std::max(needed[column], metrics.horizontalAdvance(text) /
                                                          kMeasurePixels * kMillimetresPerPoint);
    };
    for (const QStringList &row : document.rows) {
        for (int c = 0; c < row.size(); ++c)
            widen(c, row[c]);
    }
    // A header cell spanning several columns is not measured, because nothing says how its width
    // should be split among them.
    for (const auto &placed : document.placedHeaderCells()) {
        if (placed.cell.columnSpan <= 1)
            widen(placed.column, placed.cell.text);
    }
    return needed;
}

// A4 is 210 × 297 mm, so the printable width is 180 mm in portrait and 267 mm in landscape.
double printableWidth(QPageLayout::Orientation orientation) {
    const QSizeF paper = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double width = orientation == QPageLayout::Portrait ? paper.width() : paper.height();
    return width - 2 * kSideMargin;
}

} // namespace

// Tries every size of kFittingPoints on portrait paper, then every size on landscape. The first
// pair where the widest texts fit fixes the orientation, the point size and the column widths.
ReportDocumentPainter::ReportDocumentPainter(const ReportDocument &document)
    : m_document(document) {
    const int columns = document.columnCount();
    const QList<double> shares = document.columnShares();
    const QList<double> perPoint = neededPerPoint(document, columns);
    // Each column needs its text width at that size plus the padding on both sides.
    const auto neededAt = [&](double points) {
        QList<double> widths;
        for (double width : perPoint)
            widths << width * points + 2 * kReportPadding;
        return widths;
    };
    for (const QPageLayout::Orientation orientation :
         {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const double page = printableWidth(orientation);
        for (const double points : kFittingPoints) {
            QList<double> widths = neededAt(points);
            double total = 0;
            for (double width : widths)
                total += width;
            // Too wide at this size, so the next smaller size is tried.
            if (total > page)
                continue;
            // The room left over goes by the document's relative widths.
            for (int c = 0; c < columns; ++c)
                widths[c] += (page - total) * shares.value(c);
            // After the spare room is shared out, the widths add up to the printable width
            // exactly. For example, 150 mm needed of 180 leaves 30 mm, which is split by
            // columnShares.
            m_orientation = orientation;
            m_points = points;
            m_widths = widths;
            return;
        }
    }
    // Too wide even so: the smallest font on landscape, texts cut off at their columns.
    m_orientation = QPageLayout::Landscape;
    // Here the widths follow the relative widths alone, and text() elides whatever does not fit.
    m_points = kSmallestPoints;
    for (double share : shares)
        m_widths << share * printableWidth(m_orientation);
}

// Uses the same margins that the constructor fitted the columns to.
QPageLayout ReportDocumentPainter::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation,
                       QMarginsF(kSideMargin, kTopMargin, kSideMargin, kBottomMargin),
                       QPageLayout::Millimeter);
}

int ReportDocumentPainter::paint(QPagedPaintDevice &device) const {
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    // Logical DPI divided by 25.4 gives device pixels per millimetre: at 600 dpi that is about
    // 23.6.
    const double ux = device.logicalDpiX() / 25.4; // device pixels per millimetre
    const double uy = device.logicalDpiY() / 25.4;
    // All layout below is in millimetres and is converted to device pixels only by rect().
    const double pageHeight = device.height() / uy;
    // Another paper chosen in the preview: the columns keep their proportions.
    double tableWidth = 0;
    for (double width : m_widths)
        tableWidth += width;
    // Stretches or shrinks the fitted widths to the device width. If the widths sum to 180 mm but
    // the device is 185 mm wide, the scale is about 1.028.
    const double scale = tableWidth > 0 ? (device.width() / ux) / tableWidth : 1;
    // Holds one more entry than there are columns; column c spans edges[c] to edges[c + 1].
    QList<double> edges{0}; // column edges in millimetres
    for (double width : m_widths)
        edges << edges.last() + width * scale;
    const double right = edges.last();

    const double row = rowHeight(m_points);
    // Converts the point size to device pixels: points, then millimetres, then pixels.
    const double textPixels = m_points * kMillimetresPerPoint * uy;
    const QFont textFont = fontAt(false, textPixels);
    const double titleHeight = rowHeight(kTitlePoints) * 0.8;
    const double formHeight = m_document.formNumber.isEmpty() ? 0 : row * 0.8;
    const double titleBlock = titleHeight + formHeight + row;
    const double headerHeight = double(m_document.headerRows.size()) * row;
    const double footer = row; // the sheet number
    const double headLine = m_document.logHead.isEmpty() ? 0 : row * 0.8;
    // The signature line starts 0.8 row below the last body row and is one row tall, hence 1.8
    // rows; the log line, if any, comes on top of that.
    const double signatures = (m_document.signatures.isEmpty() ? 0 : row * 1.8) + headLine;

    // Rows per sheet: the title block on the first, the header rows on each.
    QList<QPair<int, int>> sheets; // first row, row count
    const int total = int(m_document.rows.size());
    int next = 0;
    // A do-while, so an empty body still gets one sheet with a count of 0.
    do {
        const double room =
            pageHeight - footer - headerHeight - (sheets.isEmpty() ? titleBlock : 0);
        // The 1e-6 keeps a quotient such as 31.9999999 from dropping to 31. Taking at least 1
        // makes every pass consume a row while rows remain. For example, with a 273 mm page, 7.06
        // mm rows, a 7.06 mm footer, two header rows (14.11 mm) and a 22.86 mm title block, the
        // first sheet takes floor(228.97 / 7.06) = 32 rows.
        const int fits = std::max(1, int(std::floor(room / row + 1e-6)));
        const int count = std::min(fits, total - next);
        sheets.append({next, count});
        next += count;
    } while (next < total);
    // The signatures stay with at least the last row, never alone on a sheet.
    {
        // If the signatures overflow the last sheet, its final row moves to a sheet of its own and
        // the signatures follow it there. This happens only when the sheet has more than one row
        // to give up.
        auto &last = sheets.last();
        const double used = (sheets.size() == 1 ? titleBlock : 0) + headerHeight +
                            last.second * row + signatures + footer;
        if (used > pageHeight && last.second > 1) {
            --last.second;
            sheets.append({last.first + last.second, 1});
        }
    }

    // Takes millimetres and returns a rectangle in device pixels.
    const auto rect = [&](double x, double y, double width, double height) {
        return QRectF(x * ux, y * uy, width * ux, height * uy);
    };
    // Insets the padding and elides on the right to the inner width, so a long text ends in an
    // ellipsis inside its cell. It measures with the painter's current font, so the font must be
    // set before each call.
    const auto text = [&](const QRectF &area, Qt::Alignment alignment, const QString &value) {
        const QRectF inner = area.adjusted(kReportPadding * ux, 0, -kReportPadding * ux, 0);
        const QString shown =
            painter.fontMetrics().elidedText(value, Qt::ElideRight, int(std::floor(inner.width())));
        painter.drawText(inner, int(alignment), shown);
    };
    QPen pen(Qt::black);
    // The pen is 0.15 mm wide, but never thinner than one device pixel.
    pen.setWidthF(std::max(1.0, 0.15 * ux));
    painter.setPen(pen);

    for (int s = 0; s < sheets.size(); ++s) {
        // Every sheet but the first needs a new page, because begin() already opened one.
        if (s > 0)
            device.newPage();
        double y = 0;
        if (s == 0) {
            // The title font is sized in device pixels, the same way as the text font.
            painter.setFont(fontAt(true, kTitlePoints * kMillimetresPerPoint * uy));
            painter.drawText(rect(0, y, right, titleHeight), Qt::AlignCenter, m_document.title);
            y += titleHeight;
            painter.setFont(textFont);
            if (formHeight > 0) {
                text(rect(0, y, right, formHeight), Qt::AlignRight | Qt::AlignVCenter,
                     m_document.formNumber);
                y += formHeight;
            }
            // Company, date and unit share one full-width rectangle: the company is aligned left,
            // the date centred and the unit right.
            const QRectF info = rect(0, y, right, row);
            text(info, Qt::AlignLeft | Qt::AlignVCenter, m_document.companyText());
            text(info, Qt::AlignHCenter | Qt::AlignVCenter, m_document.dateText);
            text(info, Qt::AlignRight | Qt::AlignVCenter, m_document.unitText);
            y += row;
        }
        painter.setFont(textFont);
        // The header is repeated on every sheet. A span is cut at the last edge, and a cell that
        // starts at or past the last column is skipped.
        for (const auto &placed : m_document.placedHeaderCells()) {
            const int last = std::min(int(edges.size()) - 1,
                                      placed.column + std::max(1, placed.cell.columnSpan));
            if (placed.column >= last)
                continue;
            const QRectF area =
                rect(edges[placed.column], y + placed.row * row, edges[last] - edges[placed.column],
                     std::max(1, placed.cell.rowSpan) * row);
            painter.drawRect(area);
            text(area, Qt::AlignCenter, placed.cell.text);
        }
        y += headerHeight;
        const auto [first, count] = sheets[s];
        for (int r = first; r < first + count; ++r) {
            const QStringList &cells = m_document.rows[r];
            // Every column gets a ruled cell; a row with fewer texts shows empty cells, because
            // value() returns an empty string.
            for (int c = 0; c + 1 < edges.size(); ++c) {
                const QRectF area = rect(edges[c], y, edges[c + 1] - edges[c], row);
                painter.drawRect(area);
                // When a column is both an amount column and a centred column, right alignment
                // wins.
                const Qt::Alignment alignment = m_document.isAmountColumn(c) ? Qt::AlignRight
                                                : m_document.centredColumns.contains(c)
                                                    ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
                text(area, alignment | Qt::AlignVCenter, cells.value(c));
            }
            y += row;
        }
        if (s + 1 == sheets.size() && signatures > 0) {
            // The signatures share the table width evenly: three over 180 mm are 60 mm each.
            const double each = right / double(m_document.signatures.size());
            for (int i = 0; i < m_document.signatures.size(); ++i)
                text(rect(i * each, y + row * 0.8, each, row), Qt::AlignLeft | Qt::AlignVCenter,
                     m_document.signatures[i]);
            if (headLine > 0) {
                // Small, under the signatures: a note for whoever checks the books later.
                painter.setFont(fontAt(false, textPixels * 0.7));
                // The log line sits at the bottom of the signature block, in a font 0.7 times the
                // body size.
                text(rect(0, y + signatures - headLine, right, headLine),
                     Qt::AlignLeft | Qt::AlignVCenter, m_document.logHead);
                painter.setFont(textFont);
            }
        }
        // A sheet number is printed only when there are two or more sheets, in the footer row at
        // the bottom of the page.
        if (sheets.size() > 1)
            text(rect(0, pageHeight - footer, right, footer), Qt::AlignCenter,
                 QStringLiteral("第 %1 页 共 %2 页").arg(s + 1).arg(sheets.size()));
    }
    painter.end();
    return int(sheets.size());
}

QString writeReportPdf(const ReportDocument &document, const QString &path) {
    const ReportDocumentPainter painter(document);
    int sheets = 0;
    {
        // The writer is destroyed at the end of this block, before the result is returned.
        QPdfWriter writer(path);
        // At 600 dpi, rect() works with about 23.6 pixels per millimetre.
        writer.setResolution(600);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Qorvan财务软件"));
        writer.setPageLayout(painter.pageLayout());
        sheets = painter.paint(writer);
    }
    // paint() returns 0 only when the painter could not begin on the writer, and that is reported
    // as the file not being writable.
    if (sheets == 0)
        return QStringLiteral("无法写入文件 %1, 请检查文件夹是否可写、文件是否正被其他程序打开")
            .arg(QDir::toNativeSeparators(path));
    return {};
}
