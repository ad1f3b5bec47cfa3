#pragma once

#include "printing/PrintLayout.h"
#include "printing/PrintTable.h"

#include <QPrintPreviewDialog>

class Messages;

// 打印预览: shows the printed vouchers on their paper; prints them or saves them as a PDF.
class PrintPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // The printer belongs to the caller and outlives the dialog.
    PrintPreviewDialog(QPrinter *printer, PrintTable table, const PrintLayout &layout,
                       Messages &messages, QWidget *parent = nullptr);

    // Writes the vouchers to a PDF file and tells whether it worked.
    bool savePdf(const QString &path);

private:
    void askPdfPath();

    PrintTable m_table;
    PrintLayout m_layout;
    Messages &m_messages;
};
