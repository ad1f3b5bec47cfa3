// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
struct Operator;
class FileDialogs;
class MasterDataWidget;
class Messages;

// 流量: the master-data grid over the table 流量.
class CashFlowItemsWindow : public QDialog {
    Q_OBJECT
public:
    CashFlowItemsWindow(Database &db, const Operator &user, Messages &messages,
                        FileDialogs &dialogs, QWidget *parent = nullptr);

    MasterDataWidget *grid() const { return m_grid; }
    void reject() override;

private:
    MasterDataWidget *m_grid;
};
