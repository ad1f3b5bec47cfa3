// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periodend/PeriodClosing.h"

#include <QDialog>

class Messages;
class QProgressBar;

// 结账: the closing window; it closes the period as soon as it is shown, then itself.
class ClosingDialog : public QDialog {
    Q_OBJECT
public:
    ClosingDialog(Database &db, const Session &session, Messages &messages,
                  QWidget *parent = nullptr);

    PeriodClosing::Result result() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void work();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QProgressBar *m_progress;
    PeriodClosing::Result m_result = PeriodClosing::Result::UnauditedRows;
    bool m_started = false;
};
