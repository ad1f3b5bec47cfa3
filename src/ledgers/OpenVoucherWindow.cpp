// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/OpenVoucherWindow.h"

#include "voucher/VoucherWindow.h"

void openVoucherWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent, const QDate &date, int number) {
    // An invalid date or a number of 0 or less names no stored voucher, so no window opens.
    if (!date.isValid() || number <= 0)
        return;
    VoucherWindow window(session, db, messages, dialogs, parent);
    window.showVoucher(date, number);
    // exec() blocks until the window closes, so the stack-held window outlives its use.
    window.exec();
}
