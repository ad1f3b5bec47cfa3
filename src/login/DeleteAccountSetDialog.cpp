// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/DeleteAccountSetDialog.h"
#include "ui/NamedWidgets.h"

#include "login/AccountSetIndex.h"
#include "login/AccountSetRemover.h"
#include "login/ChangeDeletionPasswordDialog.h"
#include "ui/Messages.h"
#include "ui/PopupComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the form and fills the list once, so the first choice is possible before any popup opens.
DeleteAccountSetDialog::DeleteAccountSetDialog(const DataDirectory &directory, Database &index,
                                               Messages &messages, QWidget *parent)
    : QDialog(parent), m_directory(directory), m_index(index), m_messages(messages),
      m_accountSets(new PopupComboBox(this)), m_password(new QLineEdit(this)),
      m_changeButton(new QPushButton(QStringLiteral("修改密码"), this)) {
    setObjectName(QStringLiteral("删除账套"));
    setWindowTitle(QStringLiteral("删除账套"));
    m_accountSets->setObjectName(QStringLiteral("账套组合框"));
    m_password->setObjectName(QStringLiteral("密码编辑框"));
    m_password->setEchoMode(QLineEdit::Password);
    m_changeButton->setObjectName(QStringLiteral("修改按钮"));
    // This button never becomes default by taking focus, so Enter stays with the delete button.
    m_changeButton->setAutoDefault(false);
    // Enter in the password box deletes; the question that follows guards it.
    auto *deleteButton = new QPushButton(QStringLiteral("删除账套"), this);
    deleteButton->setObjectName(QStringLiteral("删除按钮"));
    deleteButton->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(QStringLiteral("透明标签1"), QStringLiteral("账套"), this), 0, 0);
    grid->addWidget(m_accountSets, 0, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签2"), QStringLiteral("密码"), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(deleteButton);
    buttons->addWidget(m_changeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(
        namedLabel(QStringLiteral("透明标签3"), QStringLiteral("删除账套初始密码为空"), this));
    // The stretch keeps the buttons at the bottom when the window grows.
    layout->addStretch();
    layout->addLayout(buttons);
    resize(280, 213);

    // The list is reread each time its popup opens, so sets created or deleted meanwhile show up.
    connect(m_accountSets, &PopupComboBox::aboutToShowPopup, this,
            &DeleteAccountSetDialog::fillAccountSets);
    // The change button's visibility follows the selection, including the empty selection after a
    // refill.
    connect(m_accountSets, &QComboBox::currentIndexChanged, this,
            &DeleteAccountSetDialog::updateChangeButton);
    connect(deleteButton, &QPushButton::clicked, this, &DeleteAccountSetDialog::deleteAccountSet);
    connect(m_changeButton, &QPushButton::clicked, this, &DeleteAccountSetDialog::changePassword);

    fillAccountSets();
    m_accountSets->setFocus();
}

// The previous choice is kept by its text. findText returns -1 when that set is gone, which leaves
// nothing chosen and hides the change button. When guard fails, the list stays empty.
void DeleteAccountSetDialog::fillAccountSets() {
    const QString chosen = m_accountSets->currentText();
    m_accountSets->clear();
    m_messages.guard([&] {
        for (const AccountSetInfo &info : AccountSetIndex(m_index).list())
            m_accountSets->addItem(info.name);
    });
    m_accountSets->setCurrentIndex(m_accountSets->findText(chosen));
    updateChangeButton();
}

void DeleteAccountSetDialog::updateChangeButton() {
    // The password can only be changed for a chosen account set.
    m_changeButton->setVisible(m_accountSets->currentIndex() >= 0);
}

// The steps run in order: refuse an empty choice, ask for confirmation, then remove with the typed
// password. Only Removed closes the dialog. Other results keep it open with the same choice.
void DeleteAccountSetDialog::deleteAccountSet() {
    const QString name = m_accountSets->currentText();
    if (name.isEmpty()) {
        m_messages.info(AccountSetRemover::message(AccountSetRemover::Result::NotChosen),
                        QStringLiteral("系统消息"));
        return;
    }
    if (!m_messages.question(QStringLiteral("真的要删除账套吗"), QStringLiteral("注意")))
        return;
    // Read only after guard succeeds.
    AccountSetRemover::Result result = AccountSetRemover::Result::NotFound;
    if (!m_messages.guard([&] {
            result = AccountSetRemover(m_directory, m_index).remove(name, m_password->text());
        }))
        return;
    if (result == AccountSetRemover::Result::Removed) {
        m_messages.info(AccountSetRemover::message(result), QStringLiteral("信息"));
        accept();
        return;
    }
    m_messages.info(AccountSetRemover::message(result), QStringLiteral("系统消息"));
    // The set vanished meanwhile, so the list is refreshed.
    if (result == AccountSetRemover::Result::NotFound)
        fillAccountSets();
}

// Reached only with a set chosen, since the button is hidden otherwise. The nested dialog's
// outcome is not used.
void DeleteAccountSetDialog::changePassword() {
    ChangeDeletionPasswordDialog dialog(m_index, m_accountSets->currentText(), m_messages, this);
    dialog.exec();
}

#include "moc_DeleteAccountSetDialog.cpp"
