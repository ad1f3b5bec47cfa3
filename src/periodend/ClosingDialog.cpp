// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/ClosingDialog.h"

#include "ui/Messages.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

ClosingDialog::ClosingDialog(Database &db, const Session &session, Messages &messages,
                             QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("结账"));
    setWindowTitle(QStringLiteral("结账"));
    m_progress->setObjectName(QStringLiteral("进度条1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    resize(420, 80);
}

void ClosingDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // m_started makes a second show of the same dialog not close the period again.
    if (!m_started) {
        m_started = true;
        // A zero-delay timer lets the window appear before the closing work starts.
        QTimer::singleShot(0, this, &ClosingDialog::work);
    }
}

void ClosingDialog::work() {
    const bool ran = m_messages.guard([&] {
        m_result = PeriodClosing(m_db, m_session).close([this](int done, int total) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
            // Repaints the bar during the work but holds back clicks and keys, so the operator
            // cannot act on the window mid-close.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    m_progress->hide();
    // When the guard reports failure, no result message is shown; the dialog still accepts, and
    // m_result keeps its initial value.
    if (ran)
        m_messages.info(PeriodClosing::message(m_result), QStringLiteral("系统消息"));
    accept();
}

#include "moc_ClosingDialog.cpp"
