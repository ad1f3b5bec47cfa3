#pragma once

#include "app/DataDirectory.h"

#include <QWidget>

class Database;
class Messages;
class PopupComboBox;
class QLineEdit;
class QPushButton;
class Session;

// The program's first window: choose an account set and a user, type the password, log in.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    LoginWindow(const DataDirectory &directory, Database &index, Session &session,
                Messages &messages, QWidget *parent = nullptr);

    void logIn();

signals:
    // The session now holds the account set and the operator.
    void loggedIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillAccountSets();
    void fillUsers();
    void openCreation();
    void openDeletion();

    const DataDirectory &m_directory;
    Database &m_index;
    Session &m_session;
    Messages &m_messages;
    PopupComboBox *m_accountSets;
    PopupComboBox *m_users;
    QLineEdit *m_password;
    QPushButton *m_loginButton;
    QString m_usersOf; // the account set the user list was filled for
};
