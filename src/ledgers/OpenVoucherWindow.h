// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>

class Database;
class FileDialogs;
class Messages;
class QWidget;
class Session;

// Opens the voucher window modally on a stored voucher: the one way the ledgers reach it.
void openVoucherWindow(Session &session, Database &db, Messages &messages, FileDialogs &dialogs,
                       QWidget *parent, const QDate &date, int number);
