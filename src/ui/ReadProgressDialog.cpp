// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReadProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
// The bar always runs from 0 to this count, whatever the size of the file.
constexpr int kSteps = 1000;
}

ReadProgressDialog::ReadProgressDialog(QWidget *parent, const QString &label)
    : m_dialog(
          std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, kSteps, parent)) {
    m_dialog->setObjectName(QStringLiteral("导入进度"));
    m_dialog->setWindowTitle(QStringLiteral("导入"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // At the last step the dialog neither hides nor resets itself; it goes away only when this
    // object, and with it m_dialog, is destroyed.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

ReadProgressDialog::~ReadProgressDialog() = default;

std::function<bool(qint64, qint64)> ReadProgressDialog::callback() {
    // The lambda holds the raw dialog pointer, so it may be called only while this object lives.
    return [dialog = m_dialog.get()](qint64 done, qint64 total) {
        // Scales bytes to steps, `done` clamped to `total`: 3 of 4 gives 3 * 1000 / 4 = 750, and 5
        // of 4 gives 1000. A total of 0 or less shows 0.
        dialog->setValue(total > 0 ? int(std::min(done, total) * kSteps / total) : 0);
        // The window repaints and the cancel button answers while the read goes on.
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
}
