// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/ChangeDeletionPasswordDialog.h"
#include "ui/NamedWidgets.h"

#include "login/DeletionPassword.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *passwordBox(const QString &name, QWidget *parent) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
} // namespace

// Both boxes are built in the initialiser list with the dialog as parent, so they exist before the
// layout places them and are deleted with the dialog.
ChangeDeletionPasswordDialog::ChangeDeletionPasswordDialog(Database &index, QString accountSetName,
                                                           Messages &messages, QWidget *parent)
    : QDialog(parent), m_index(index), m_accountSetName(std::move(accountSetName)),
      m_messages(messages), m_oldPassword(passwordBox(QStringLiteral("旧密码编辑框"), this)),
      m_newPassword(passwordBox(QStringLiteral("新密码编辑框"), this)) {
    setObjectName(QStringLiteral("修改删除账套密码"));
    setWindowTitle(QStringLiteral("修改删除账套密码"));
    auto *changeButton = new QPushButton(QStringLiteral("修改"), this);
    changeButton->setObjectName(QStringLiteral("修改按钮"));
    // Being the default button, 修改 is pressed by Enter in either box.
    changeButton->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(QStringLiteral("透明标签1"), QStringLiteral("旧密码"), this), 0, 0);
    grid->addWidget(m_oldPassword, 0, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签2"), QStringLiteral("新密码"), this), 1, 0);
    grid->addWidget(m_newPassword, 1, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(changeButton, 0, Qt::AlignHCenter);
    resize(240, 167);

    connect(changeButton, &QPushButton::clicked, this, &ChangeDeletionPasswordDialog::change);
    // Focus starts in the old-password box, the first one to fill.
    m_oldPassword->setFocus();
}

void ChangeDeletionPasswordDialog::change() {
    // Preset because the lambda assigns result only when the change runs to its end.
    DeletionPassword::Result result = DeletionPassword::Result::NotFound;
    // When guard reports a failure the dialog stays open and nothing more is shown here.
    if (!m_messages.guard([&] {
            result = DeletionPassword(m_index).change(m_accountSetName, m_oldPassword->text(),
                                                      m_newPassword->text());
        }))
        return;
    // Only success closes the dialog; a wrong old password or a missing set shows its message and
    // leaves the dialog open for another try.
    if (result == DeletionPassword::Result::Done) {
        m_messages.info(DeletionPassword::message(result), QStringLiteral("信息"));
        accept();
        return;
    }
    m_messages.info(DeletionPassword::message(result), QStringLiteral("系统消息"));
}

#include "moc_ChangeDeletionPasswordDialog.cpp"
