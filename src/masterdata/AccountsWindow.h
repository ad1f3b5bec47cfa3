// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
struct Operator;
class FileDialogs;
class MasterDataWidget;
class Messages;

// 科目: the master-data grid over the table 科目.
class AccountsWindow : public QDialog {
    Q_OBJECT
public:
    AccountsWindow(Database &db, const Operator &user, Messages &messages, FileDialogs &dialogs,
                   QWidget *parent = nullptr);

    MasterDataWidget *grid() const { return m_grid; }
    void reject() override;

private:
    MasterDataWidget *m_grid;
};
