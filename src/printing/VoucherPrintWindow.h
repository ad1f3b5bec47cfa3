// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"
#include "voucher/Voucher.h"

#include <QDialog>

class ConditionEditorWidget;
class Database;
class Messages;
class QProgressBar;
class Session;

// 凭证打印: selects vouchers by conditions and shows them in the print preview, from which
// they are printed or saved as a PDF.
class VoucherPrintWindow : public QDialog {
    Q_OBJECT
public:
    VoucherPrintWindow(Database &db, const Session &session, Messages &messages,
                       QWidget *parent = nullptr);

    void addCondition();
    void deleteCondition();
    // Prints the vouchers the conditions select; the conditions are used up.
    void printVouchers();
    void openPrintSettings();

    // The voucher window's "打印": previews the stored voucher with that number and month.
    static void previewVoucher(Database &db, const Session &session, Messages &messages,
                               const VoucherKey &key, QWidget *parent);

private:
    // Loads the vouchers, lays them out on the stored settings and opens the preview.
    static void preview(Database &db, const Session &session, Messages &messages,
                        const std::vector<VoucherKey> &keys, QProgressBar *progress,
                        QWidget *parent);

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    ConditionEditorWidget *m_editor;
    QProgressBar *m_progress;
};
