// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintLayout.h"
#include "printing/PrintTable.h"

class QPagedPaintDevice;

// Paints a print table onto a printer or PDF writer. Every page block starts a sheet of its
// own; rows that do not fit on the rest of a sheet continue on the next one.
class PrintTablePainter {
public:
    explicit PrintTablePainter(const PrintTable &table) : m_table(table) {}

    // Gives the device the layout's paper and margins. False when the paper number is not
    // one we know; the device then has A4.
    static bool setUpPage(QPagedPaintDevice &device, const PrintLayout &layout);
    // Returns the number of sheets painted, 0 when the device could not be opened.
    int paint(QPagedPaintDevice &device) const;
    // Writes the table as a PDF file; false when the file cannot be written.
    bool writePdf(const PrintLayout &layout, const QString &path) const;

    // The installed font family that a font name of the table stands for ("黑体": a CJK sans).
    static QString familyFor(const QString &fontName);

private:
    const PrintTable &m_table;
};
