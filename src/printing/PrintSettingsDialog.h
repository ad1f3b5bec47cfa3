// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"
#include "printing/PrintSettings.h"

#include <QDialog>

class Database;
class Messages;
class QLineEdit;

// 打印设置: edits the stored page layout of printed vouchers.
class PrintSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `by`: who saves, for the operation log.
    PrintSettingsDialog(Database &db, const Operator &by, Messages &messages,
                        QWidget *parent = nullptr);

    void loadPrintSettings();
    void savePrintSettings();
    // Puts the defaults into the boxes; nothing is stored until "保存设置".
    void restoreDefaultPrintSettings();

private:
    void showLayout(const PrintLayout &layout);

    Database &m_db;
    Operator m_by;
    Messages &m_messages;
    std::array<QLineEdit *, PrintSettings::kFieldCount> m_boxes{};
};
