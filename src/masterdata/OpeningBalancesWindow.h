// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
struct Operator;
class FileDialogs;
class MasterDataWidget;
class Messages;

// 期初: the master-data grid over the opening balances (结账 rows of period 0), keyed by
// account, asset, main and secondary project. Saving and deleting refill the grid.
class OpeningBalancesWindow : public QDialog {
    Q_OBJECT
public:
    OpeningBalancesWindow(Database &db, const Operator &user, Messages &messages,
                          FileDialogs &dialogs, QWidget *parent = nullptr);

    MasterDataWidget *grid() const { return m_grid; }
    void reject() override;

private:
    MasterDataWidget *m_grid;
};
