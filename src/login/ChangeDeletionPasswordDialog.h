// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class Database;
class Messages;
class QLineEdit;

// 修改删除账套密码: changes the deletion password of the account set chosen in 删除账套.
class ChangeDeletionPasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangeDeletionPasswordDialog(Database &index, QString accountSetName, Messages &messages,
                                 QWidget *parent = nullptr);

    void change();

private:
    Database &m_index;
    QString m_accountSetName;
    Messages &m_messages;
    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
};
