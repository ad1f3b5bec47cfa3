// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintPreviewDialog.h"

#include "printing/PrintTablePainter.h"
#include "printing/ReportDocumentPainter.h"
#include "printing/ReportDocumentPdf.h"
#include "ui/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>
#include <memory>

// The table is moved into a shared_ptr, so both stored functions paint from one copy that lives as
// long as they do.
PrintPreviewDialog::PrintPreviewDialog(QPrinter *printer, PrintTable table,
                                       const PrintLayout &layout, Messages &messages,
                                       QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_messages(messages),
      m_pdfName(QStringLiteral("记账凭证.pdf")) {
    // The return value is ignored, so an unknown paper number still previews, on A4.
    PrintTablePainter::setUpPage(*printer, layout);
    auto shared = std::make_shared<const PrintTable>(std::move(table));
    // A new painter is built for each paintRequested, so each preview refresh and each print run
    // repaints from the shared table.
    m_paint = [shared](QPrinter *target) { PrintTablePainter(*shared).paint(*target); };
    // The layout is captured by value because the constructor's reference need not outlive it. The
    // painter's bool result becomes an empty string on success, or a message naming the path.
    m_writePdf = [shared, layout](const QString &path) {
        return PrintTablePainter(*shared).writePdf(layout, path)
                   ? QString()
                   : QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path));
    };
    addPdfAction(QStringLiteral("把凭证保存为 PDF 文件"));
}

// Unlike the voucher constructor, the page layout comes from the report itself, and the suggested
// PDF name is the report title plus ".pdf".
PrintPreviewDialog::PrintPreviewDialog(QPrinter *printer, ReportDocument document,
                                       Messages &messages, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_messages(messages),
      m_pdfName(document.title + QStringLiteral(".pdf")) {
    auto shared = std::make_shared<const ReportDocument>(std::move(document));
    printer->setPageLayout(ReportDocumentPainter(*shared).pageLayout());
    printer->setDocName(shared->title);
    m_paint = [shared](QPrinter *target) { ReportDocumentPainter(*shared).paint(*target); };
    m_writePdf = [shared](const QString &path) { return writeReportPdf(*shared, path); };
    addPdfAction(QStringLiteral("把报表保存为 PDF 文件"));
}

// Shared by both constructors. The paintRequested slot calls m_paint when the signal fires, so
// m_paint must be set before the dialog first paints.
void PrintPreviewDialog::addPdfAction(const QString &tip) {
    setObjectName(QStringLiteral("打印预览"));
    setWindowTitle(QStringLiteral("打印预览"));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { m_paint(target); });
    // Saving a PDF should not depend on a PDF printer being installed.
    if (auto *toolbar = findChild<QToolBar *>()) {
        toolbar->addSeparator();
        QAction *pdf = toolbar->addAction(QStringLiteral("保存PDF"));
        pdf->setObjectName(QStringLiteral("保存PDF"));
        pdf->setToolTip(tip);
        connect(pdf, &QAction::triggered, this, &PrintPreviewDialog::askPdfPath);
    }
    resize(900, 640);
}

// The dialog suggests a file in the home directory. Cancelling returns an empty path, and nothing
// is written.
void PrintPreviewDialog::askPdfPath() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存PDF"),
                                                      QDir::home().filePath(m_pdfName),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty())
        savePdf(path);
}

// The operator is told the outcome either way; the bool return is for callers that save without
// the dialog.
bool PrintPreviewDialog::savePdf(const QString &path) {
    const QString problem = m_writePdf(path);
    if (!problem.isEmpty()) {
        m_messages.warning(problem, QStringLiteral("系统消息"));
        return false;
    }
    m_messages.info(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("系统消息"));
    return true;
}

#include "moc_PrintPreviewDialog.cpp"
