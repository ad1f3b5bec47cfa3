// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/ReportDocument.h"

#include <QPageLayout>

class QPagedPaintDevice;

// Paints a report document onto A4 sheets: the title block on the first, the header rows
// again on every sheet the body continues on, the signatures after the last row and the
// sheet number when there is more than one. The font is the largest that lets every column
// show its texts whole, on portrait paper when they fit there.
class ReportDocumentPainter {
public:
    explicit ReportDocumentPainter(const ReportDocument &document);

    // A4 in the orientation the columns need, with the margins the painting expects.
    QPageLayout pageLayout() const;
    // Returns the number of sheets painted, 0 when the device could not be opened.
    int paint(QPagedPaintDevice &device) const;
    // The point size the table is printed at.
    double fontPoints() const { return m_points; }

private:
    const ReportDocument &m_document;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    double m_points = 10;
    QList<double> m_widths; // of the columns, in millimetres
};
