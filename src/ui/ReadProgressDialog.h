// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// Progress of a long file read in a window: shown after half a second, the window stays
// painted while the read goes on, and "取消" stops it. callback() is what the reader calls
// as it goes; it answers false once the operator has cancelled.
class ReadProgressDialog {
public:
    ReadProgressDialog(QWidget *parent, const QString &label);
    ~ReadProgressDialog();
    ReadProgressDialog(const ReadProgressDialog &) = delete;
    ReadProgressDialog &operator=(const ReadProgressDialog &) = delete;

    std::function<bool(qint64 done, qint64 total)> callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
