// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QDialog>

class Database;
class Messages;
class QComboBox;
class QLineEdit;

// 创建账套: enters a new account set and copies the template for it.
class CreateAccountSetDialog : public QDialog {
    Q_OBJECT
public:
    CreateAccountSetDialog(const DataDirectory &directory, Database &index, Messages &messages,
                           QWidget *parent = nullptr);

    void create();
    // The name of the account set made, once the window is accepted.
    QString createdName() const { return m_created; }

private:
    const DataDirectory &m_directory;
    Database &m_index;
    Messages &m_messages;
    QLineEdit *m_name;
    QLineEdit *m_databaseName;
    QLineEdit *m_company;
    QLineEdit *m_year;
    QComboBox *m_period;
    QComboBox *m_codeLength;
    QString m_created;
};
