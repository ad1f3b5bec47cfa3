#include "printing/PrintPreviewDialog.h"

#include "printing/PrintTablePainter.h"
#include "ui/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>

PrintPreviewDialog::PrintPreviewDialog(QPrinter *printer, PrintTable table,
                                       const PrintLayout &layout, Messages &messages,
                                       QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_table(std::move(table)), m_layout(layout),
      m_messages(messages) {
    setObjectName(QStringLiteral("打印预览"));
    setWindowTitle(QStringLiteral("打印预览"));
    PrintTablePainter::setUpPage(*printer, m_layout);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { PrintTablePainter(m_table).paint(*target); });
    // Saving a PDF should not depend on a PDF printer being installed.
    if (auto *toolbar = findChild<QToolBar *>()) {
        toolbar->addSeparator();
        QAction *pdf = toolbar->addAction(QStringLiteral("保存PDF"));
        pdf->setObjectName(QStringLiteral("保存PDF"));
        pdf->setToolTip(QStringLiteral("把凭证保存为 PDF 文件"));
        connect(pdf, &QAction::triggered, this, &PrintPreviewDialog::askPdfPath);
    }
    resize(900, 640);
}

void PrintPreviewDialog::askPdfPath() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存PDF"), QDir::home().filePath(QStringLiteral("记账凭证.pdf")),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (!path.isEmpty())
        savePdf(path);
}

bool PrintPreviewDialog::savePdf(const QString &path) {
    if (!PrintTablePainter(m_table).writePdf(m_layout, path)) {
        m_messages.warning(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path)),
                           QStringLiteral("系统消息"));
        return false;
    }
    m_messages.info(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("系统消息"));
    return true;
}

#include "moc_PrintPreviewDialog.cpp"
