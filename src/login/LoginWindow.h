// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QWidget>

class Database;
class LoginService;
class ServerBooks;
class Messages;
class PopupComboBox;
class QLineEdit;
class QPushButton;
class Session;

// The program's first window: choose an account set and a user, type the password, log in.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    // With `server`, the server's account sets are offered beside the local ones.
    LoginWindow(const DataDirectory &directory, Database &index, Session &session,
                Messages &messages, ServerBooks *server = nullptr, QWidget *parent = nullptr);

    void logIn();

signals:
    // The session now holds the account set and the operator.
    void loggedIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LoginService service();
    QString chosenName() const;
    bool chosenOnServer() const;
    void fillAccountSets();
    void fillUsers();
    void openCreation();
    void openDeletion();

    const DataDirectory &m_directory;
    Database &m_index;
    ServerBooks *m_server;
    Session &m_session;
    Messages &m_messages;
    PopupComboBox *m_accountSets;
    PopupComboBox *m_users;
    QLineEdit *m_password;
    QPushButton *m_loginButton;
    QString m_usersOf; // the account set the user list was filled for
};
