// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
class Messages;
class PopupComboBox;
class QLineEdit;
class QTreeWidget;
class Session;

// 编辑用户: lists, adds and deletes the users of the account set.
class UsersDialog : public QDialog {
    Q_OBJECT
public:
    UsersDialog(Database &db, const Session &session, Messages &messages,
                QWidget *parent = nullptr);

    void addUser();
    void deleteUser();

private:
    void fillList();
    void fillPermissions();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QLineEdit *m_number;
    QLineEdit *m_name;
    PopupComboBox *m_permission;
    QLineEdit *m_password;
    QTreeWidget *m_list;
};
