// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/LoginWindow.h"
#include "ui/NamedWidgets.h"

#include "app/Session.h"
#include "login/CreateAccountSetDialog.h"
#include "login/DeleteAccountSetDialog.h"
#include "login/LoginService.h"
#include "ui/Messages.h"
#include "ui/PopupComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <Qt>

namespace {
// The combo's items carry the set's own name and where it is; the text marks server sets.
constexpr int kNameRole = Qt::UserRole;
// Together with kNameRole, this lets the code tell a local set from a server set that shares its
// name.
constexpr int kServerRole = Qt::UserRole + 1;

// Accepts both the main Return key and the keypad Enter.
bool isEnter(QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The window keeps no LoginService; service() builds one per call. The combos are refilled as
// their popups open, and logging in fills the shared session before loggedIn is emitted.
LoginWindow::LoginWindow(const DataDirectory &directory, Database &index, Session &session,
                         Messages &messages, ServerBooks *server, QWidget *parent)
    : QWidget(parent), m_directory(directory), m_index(index), m_server(server), m_session(session),
      m_messages(messages), m_accountSets(new PopupComboBox(this)),
      m_users(new PopupComboBox(this)), m_password(new QLineEdit(this)),
      m_loginButton(new QPushButton(QStringLiteral("登录"), this)) {
    setWindowTitle(QStringLiteral("Qorvan财务软件-登录"));
    m_accountSets->setObjectName(QStringLiteral("账套组合框"));
    m_users->setObjectName(QStringLiteral("用户组合框"));
    m_password->setObjectName(QStringLiteral("密码编辑框"));
    m_password->setEchoMode(QLineEdit::Password);
    m_loginButton->setObjectName(QStringLiteral("登录按钮"));
    auto *deleteButton = new QPushButton(QStringLiteral("删除账套"), this);
    deleteButton->setObjectName(QStringLiteral("删除按钮"));
    auto *createButton = new QPushButton(QStringLiteral("创建账套"), this);
    createButton->setObjectName(QStringLiteral("创建按钮"));

    auto *hint = namedLabel(QStringLiteral("透明标签4"),
                            QStringLiteral("提示:因本软件是免安装版因此会被一些杀毒软件误报毒,"
                                           "请在报毒时将此软件设为信任软件即可放心使用\n"
                                           "超级管理员密码为空"),
                            this);
    // Wrapping keeps the long hint inside the window's width.
    hint->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(QStringLiteral("透明标签1"), QStringLiteral("账套"), this), 0, 0);
    grid->addWidget(m_accountSets, 0, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签2"), QStringLiteral("用户"), this), 1, 0);
    grid->addWidget(m_users, 1, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签3"), QStringLiteral("密码"), this), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_loginButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(createButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    layout->addStretch();
    resize(369, 266);

    connect(m_accountSets, &PopupComboBox::aboutToShowPopup, this, &LoginWindow::fillAccountSets);
    // activated fires only on the operator's choice, so programmatic index changes do not reload
    // users.
    connect(m_accountSets, &QComboBox::activated, this, &LoginWindow::fillUsers);
    connect(m_users, &PopupComboBox::aboutToShowPopup, this, &LoginWindow::fillUsers);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(deleteButton, &QPushButton::clicked, this, &LoginWindow::openDeletion);
    connect(createButton, &QPushButton::clicked, this, &LoginWindow::openCreation);
    // The filter reacts only to Enter in these two widgets.
    m_password->installEventFilter(this);
    m_loginButton->installEventFilter(this);

    fillAccountSets();
    m_accountSets->setFocus();
}

// Returning true stops the key there, so it is not handled again.
bool LoginWindow::eventFilter(QObject *watched, QEvent *event) {
    // Password, Enter (focus to the button), Enter (log in).
    if (watched == m_password && isEnter(event)) {
        m_loginButton->setFocus();
        return true;
    }
    if (watched == m_loginButton && isEnter(event)) {
        logIn();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A fresh service per call; its witness problems are not kept past that call.
LoginService LoginWindow::service() {
    return LoginService(m_directory, m_index, m_server);
}

// The name comes from item data, not the label, because server labels carry a mark. With nothing
// chosen, the data is invalid: the name is empty and chosenOnServer() is false.
QString LoginWindow::chosenName() const {
    return m_accountSets->currentData(kNameRole).toString();
}

bool LoginWindow::chosenOnServer() const {
    return m_accountSets->currentData(kServerRole).toBool();
}

// The previous choice is matched by label, so a local set and a server set with one name stay
// distinct. Clearing m_usersOf makes the next fillUsers drop any kept user.
void LoginWindow::fillAccountSets() {
    const QString chosen = m_accountSets->currentText();
    m_accountSets->clear();
    m_messages.guard([&] {
        for (const LoginService::Entry &entry : service().accountSets()) {
            m_accountSets->addItem(entry.label());
            const int row = m_accountSets->count() - 1;
            m_accountSets->setItemData(row, entry.name, kNameRole);
            m_accountSets->setItemData(row, entry.onServer, kServerRole);
        }
    });
    m_accountSets->setCurrentIndex(m_accountSets->findText(chosen));
    // A user of one account set must never be combined with another.
    m_users->clear();
    m_usersOf.clear();
}

// For example, reopening the user popup while "A" is still chosen keeps the chosen user. After
// switching to "B", the user list starts with nothing chosen.
void LoginWindow::fillUsers() {
    const QString accountSet = m_accountSets->currentText();
    // Keep the chosen user only while the list is refilled for the same account set.
    const QString chosen = accountSet == m_usersOf ? m_users->currentText() : QString();
    m_users->clear();
    m_usersOf = accountSet;
    // An empty set label leaves the user list empty.
    if (accountSet.isEmpty())
        return;
    m_messages.guard(
        [&] { m_users->addItems(service().userNames(chosenName(), chosenOnServer())); });
    m_users->setCurrentIndex(m_users->findText(chosen));
}

// UnknownUser is only a placeholder here. A thrown error, such as unreadable books, is handled by
// guard, and then nothing more happens.
void LoginWindow::logIn() {
    LoginService::Result result = LoginService::Result::UnknownUser;
    const bool ok = m_messages.guard([&] {
        result = service().login(chosenName(), m_users->currentText(), m_password->text(),
                                 m_session, chosenOnServer());
    });
    if (!ok)
        return;
    if (result == LoginService::Result::LoggedIn) {
        emit loggedIn();
        return;
    }
    const QString text = LoginService::message(result);
    // Empty text, as for UnknownUser, shows no message.
    if (!text.isEmpty())
        m_messages.info(text, QStringLiteral("提示"));
}

// The list is refilled even when creation was cancelled.
void LoginWindow::openCreation() {
    CreateAccountSetDialog dialog(m_directory, m_index, m_messages, this);
    const bool created = dialog.exec() == QDialog::Accepted;
    fillAccountSets();
    // The new set is the one the operator goes on with.
    if (created) {
        // Only local rows can match, since creation makes local sets. The last match found stays
        // chosen.
        for (int row = 0; row < m_accountSets->count(); ++row) {
            if (m_accountSets->itemData(row, kNameRole).toString() == dialog.createdName() &&
                !m_accountSets->itemData(row, kServerRole).toBool())
                m_accountSets->setCurrentIndex(row);
        }
        // Loads the new set's users, so the operator can log in at once.
        fillUsers();
    }
}

void LoginWindow::openDeletion() {
    DeleteAccountSetDialog dialog(m_directory, m_index, m_messages, this);
    // The dialog's outcome is not checked; the list is refilled either way.
    dialog.exec();
    // A deleted account set must not stay chosen.
    fillAccountSets();
}

#include "moc_LoginWindow.cpp"
