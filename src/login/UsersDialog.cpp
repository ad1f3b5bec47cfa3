// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/UsersDialog.h"
#include "ui/NamedWidgets.h"

#include "app/Session.h"
#include "login/UserStore.h"
#include "ui/BusyCursor.h"
#include "ui/Messages.h"
#include "ui/PopupComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Each edit box is made through namedEdit with a fixed object name; the other widgets get theirs
// below.
UsersDialog::UsersDialog(Database &db, const Session &session, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_number(namedEdit(QStringLiteral("编号编辑框"), this)),
      m_name(namedEdit(QStringLiteral("用户编辑框"), this)), m_permission(new PopupComboBox(this)),
      m_password(namedEdit(QStringLiteral("密码编辑框"), this)), m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("编辑用户"));
    setWindowTitle(QStringLiteral("编辑用户"));
    m_permission->setObjectName(QStringLiteral("权限组合框"));
    // The password is never shown as typed; the list shows a mask instead.
    m_password->setEchoMode(QLineEdit::Password);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    m_list->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("用户"), QStringLiteral("密码"),
                             QStringLiteral("权限")});
    m_list->setRootIsDecorated(false);
    // With single selection, deleteUser only ever has one row to read.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *addButton = new QPushButton(QStringLiteral("增加"), this);
    addButton->setObjectName(QStringLiteral("增加按钮"));
    // Auto-default is off on both buttons, so pressing Enter in an edit box of the dialog does not
    // press 增加 or 删除.
    addButton->setAutoDefault(false);
    auto *deleteButton = new QPushButton(QStringLiteral("删除"), this);
    deleteButton->setObjectName(QStringLiteral("删除按钮"));
    deleteButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(QStringLiteral("透明标签1"), QStringLiteral("编号"), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签2"), QStringLiteral("用户"), this), 0, 2);
    grid->addWidget(m_name, 0, 3);
    grid->addWidget(namedLabel(QStringLiteral("透明标签3"), QStringLiteral("权限"), this), 1, 0);
    grid->addWidget(m_permission, 1, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签4"), QStringLiteral("密码"), this), 1, 2);
    grid->addWidget(m_password, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Stretch factor 1 gives the list all extra height when the dialog grows.
    layout->addWidget(m_list, 1);
    resize(460, 360);

    // The choices are rebuilt each time the popup opens, from the session's permission at that
    // moment.
    connect(m_permission, &PopupComboBox::aboutToShowPopup, this, &UsersDialog::fillPermissions);
    connect(addButton, &QPushButton::clicked, this, &UsersDialog::addUser);
    connect(deleteButton, &QPushButton::clicked, this, &UsersDialog::deleteUser);

    // The box is filled once up front so currentText has items to match before the popup is ever
    // opened.
    fillPermissions();
    // Index -1 leaves no permission chosen, so adding without choosing one gives Incomplete.
    m_permission->setCurrentIndex(-1);
    // The next free number is proposed on opening, so a new user can be added without typing one.
    m_messages.guard([&] { m_number->setText(UserStore(m_db).proposeNumber()); });
    fillList();
}

void UsersDialog::fillPermissions() {
    // The current choice is kept across the refill. findText gives -1 if it is no longer
    // grantable, which leaves nothing chosen.
    const QString chosen = m_permission->currentText();
    m_permission->clear();
    m_permission->addItems(permissions::grantableBy(m_session.user.permission));
    m_permission->setCurrentIndex(m_permission->findText(chosen));
}

void UsersDialog::fillList() {
    // The list is cleared outside the guard, so a failed read leaves it empty rather than showing
    // stale rows.
    m_list->clear();
    m_messages.guard([&] {
        for (const UserRecord &user : UserStore(m_db).list()) {
            auto *item = new QTreeWidgetItem(
                m_list, {user.number, user.name, QStringLiteral("****"), user.permission});
            // The rowid is stored in column 0's UserRole, and deleteUser reads it back from there.
            item->setData(0, Qt::UserRole, user.rowId);
        }
    });
}

void UsersDialog::addUser() {
    // This starting value is never reported: when the guard returns false, the method returns
    // before looking at it.
    UserStore::Result result = UserStore::Result::Incomplete;
    const bool done = m_messages.guard([&] {
        const BusyCursor busy; // the password's hash takes about a second
        result = UserStore(m_db).add(m_number->text(), m_name->text(), m_password->text(),
                                     m_permission->currentText(), m_session.user);
    });
    if (!done)
        return;
    // On a refusal the typed fields are kept, so the operator can correct them and try again.
    if (result != UserStore::Result::Done) {
        m_messages.info(UserStore::message(result), QStringLiteral("系统消息"));
        return;
    }
    // The number field is not cleared here; it is overwritten with the next proposal below.
    m_name->clear();
    m_password->clear();
    m_permission->setCurrentIndex(-1);
    fillList();
    // Ready for the next user, with the next number.
    m_messages.guard([&] { m_number->setText(UserStore(m_db).proposeNumber()); });
}

void UsersDialog::deleteUser() {
    QTreeWidgetItem *item = m_list->currentItem();
    // The current item can exist without being selected. Only a selected item gives a rowid;
    // otherwise 0 is sent, which remove answers with NothingSelected once the permission passes.
    const qint64 rowId = item && item->isSelected() ? item->data(0, Qt::UserRole).toLongLong() : 0;
    UserStore::Result result = UserStore::Result::Done;
    if (!m_messages.guard([&] { result = UserStore(m_db).remove(rowId, m_session.user); }))
        return;
    // A refusal is titled 提示, while the other failures are titled 系统消息.
    if (result == UserStore::Result::NotPermitted) {
        m_messages.info(UserStore::message(result), QStringLiteral("提示"));
        return;
    }
    if (result != UserStore::Result::Done) {
        m_messages.info(UserStore::message(result), QStringLiteral("系统消息"));
        return;
    }
    // The list is refreshed only on Done, which includes a row another program had already
    // deleted.
    fillList();
}

#include "moc_UsersDialog.cpp"
