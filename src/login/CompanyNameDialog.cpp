// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/CompanyNameDialog.h"

#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// CompanyName is taken by value. It holds only references to the two databases and the operator,
// so the copy acts on the same objects.
CompanyNameDialog::CompanyNameDialog(CompanyName names, QString accountSetName, Messages &messages,
                                     QWidget *parent)
    : QDialog(parent), m_names(names), m_accountSetName(std::move(accountSetName)),
      m_messages(messages), m_company(new QLineEdit(this)) {
    setObjectName(QStringLiteral("修改单位"));
    setWindowTitle(QStringLiteral("修改单位"));
    auto *label = new QLabel(QStringLiteral("单位名称"), this);
    label->setObjectName(QStringLiteral("透明标签1"));
    m_company->setObjectName(QStringLiteral("单位编辑框"));
    auto *changeButton = new QPushButton(QStringLiteral("修改"), this);
    changeButton->setObjectName(QStringLiteral("修改按钮"));
    changeButton->setDefault(true);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_company, 1);
    layout->addWidget(changeButton);
    resize(375, 104);

    connect(changeButton, &QPushButton::clicked, this, &CompanyNameDialog::change);
    m_company->setFocus();
}

void CompanyNameDialog::change() {
    // Preset so result has a value if the lambda does not finish.
    CompanyName::Result result = CompanyName::Result::NotFound;
    if (!m_messages.guard([&] { result = m_names.change(m_accountSetName, m_company->text()); }))
        return;
    // A failure shows its text and keeps the dialog open; only a change that was made closes it
    // through accept().
    if (result != CompanyName::Result::Changed) {
        m_messages.info(CompanyName::message(result), QStringLiteral("系统消息"));
        return;
    }
    m_messages.info(CompanyName::message(result), QStringLiteral("信息"));
    accept();
}

#include "moc_CompanyNameDialog.cpp"
