// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QDialog>

class Database;
class Messages;
class PopupComboBox;
class QLineEdit;
class QPushButton;

// 删除账套: deletes an account set with its deletion password, which 修改密码 changes.
class DeleteAccountSetDialog : public QDialog {
    Q_OBJECT
public:
    // The index feeds the list and goes, with the directory, to AccountSetRemover. All three
    // references must outlive the dialog.
    DeleteAccountSetDialog(const DataDirectory &directory, Database &index, Messages &messages,
                           QWidget *parent = nullptr);

    void deleteAccountSet();
    void changePassword();

private:
    // Runs from the constructor, whenever the popup opens, and after a NotFound removal.
    void fillAccountSets();
    void updateChangeButton();

    const DataDirectory &m_directory;
    Database &m_index;
    Messages &m_messages;
    // Holds names only. Its current text is what gets deleted.
    PopupComboBox *m_accountSets;
    QLineEdit *m_password;
    QPushButton *m_changeButton;
};
