// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintLayout.h"
#include "printing/PrintTable.h"
#include "printing/ReportDocument.h"

#include <QPrintPreviewDialog>
#include <functional>

class Messages;

// 打印预览: shows the printed vouchers (or a report form) on their paper; prints them or
// saves them as a PDF.
class PrintPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // The printer belongs to the caller and outlives the dialog.
    PrintPreviewDialog(QPrinter *printer, PrintTable table, const PrintLayout &layout,
                       Messages &messages, QWidget *parent = nullptr);
    // A report on A4, in the orientation its columns need.
    PrintPreviewDialog(QPrinter *printer, ReportDocument document, Messages &messages,
                       QWidget *parent = nullptr);

    // Writes what it shows to a PDF file and tells whether it worked.
    bool savePdf(const QString &path);

private:
    void askPdfPath();
    void addPdfAction(const QString &tip);

    Messages &m_messages;
    std::function<void(QPrinter *)> m_paint;
    // Empty on success, otherwise the reason.
    std::function<QString(const QString &path)> m_writePdf;
    QString m_pdfName; // offered when saving
};
