// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/SheetExchange.h"

#include <QDialog>

class Database;
class FileDialogs;
class Messages;
class QTableWidget;

// 折旧表明细: every stored monthly depreciation of one asset, in period order.
class DepreciationDetailWindow : public QDialog {
    Q_OBJECT
public:
    DepreciationDetailWindow(Database &db, Messages &messages, FileDialogs &dialogs,
                             const QString &code, const QString &name, QWidget *parent = nullptr);

    void exportSheet();

    int gridRowCount() const;
    QString cellText(int gridRow, int column) const;

private:
    SheetExchange m_exchange;
    QTableWidget *m_table;
};
