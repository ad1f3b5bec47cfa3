// SPDX-License-Identifier: GPL-3.0-or-later
#include "periodend/NewYearDialog.h"

#include "app/Session.h"
#include "login/AccountSetIndex.h"
#include "periodend/NextYear.h"
#include "periodend/YearEndChecks.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewYearDialog::NewYearDialog(Database &books, const Session &session,
                             const DataDirectory &directory, Database &index, Messages &messages,
                             QWidget *parent)
    : QDialog(parent), m_books(books), m_session(session), m_directory(directory), m_index(index),
      m_messages(messages), m_name(namedEdit(QStringLiteral("账套名称编辑框"), this)),
      m_databaseName(namedEdit(QStringLiteral("数据库名称编辑框"), this)),
      m_problems(namedLabel(QStringLiteral("问题标签"), QString(), this)) {
    setObjectName(QStringLiteral("结转下年"));
    setWindowTitle(QStringLiteral("结转下年"));
    // Prefills the next year's names; the operator may change both before creating.
    const NextYear::Request proposal = NextYear::proposal(session.accountSet);
    m_name->setText(proposal.name);
    m_databaseName->setText(proposal.databaseName);

    auto *intro = namedLabel(
        QStringLiteral("说明标签"),
        QStringLiteral("以本账套的科目、项目、流量、用户、结转模版、报表格式、打印设置和固定资产"
                       "卡片生成 %1 年的账套, 本年的年末余额成为它的期初余额.")
            .arg(session.accountSet.startYear + 1),
        this);
    intro->setWordWrap(true);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #c00000;"));
    // If reading the problems fails, the label stays empty and is hidden below.
    m_messages.guard([&] {
        const QStringList problems = YearEndChecks(m_books, m_session).problems();
        if (!problems.isEmpty())
            m_problems->setText(QStringLiteral("本年尚不能结转下年:\n") +
                                problems.join(QLatin1Char('\n')));
    });
    m_problems->setVisible(!m_problems->text().isEmpty());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("下年账套名称(&N)"), m_name);
    form->addRow(QStringLiteral("数据库名称(&D)"), m_databaseName);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *createButton =
        buttons->addButton(QStringLiteral("生成下年账套"), QDialogButtonBox::AcceptRole);
    createButton->setObjectName(QStringLiteral("生成按钮"));
    createButton->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("取消按钮"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NewYearDialog::create);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_problems);
    layout->addStretch();
    layout->addWidget(buttons);
    // The window is taller when the problems label is shown.
    resize(520, m_problems->isVisible() ? 320 : 200);
    m_name->setFocus();
}

void NewYearDialog::create() {
    NextYear::Outcome outcome;
    const bool ran = m_messages.guard([&] {
        // The index wrapper is built inside the guard, so a failure there is reported like one in
        // create().
        AccountSetIndex index(m_index);
        outcome = NextYear(m_books, m_session, m_directory, index)
                      .create({m_name->text(), m_databaseName->text()});
    });
    // On failure the dialog stays open.
    if (!ran)
        return;
    // Any result other than Created is only reported, and the dialog stays open so the operator
    // can change the names and try again.
    if (outcome.result != NextYear::Result::Created) {
        m_messages.info(outcome.message(), QStringLiteral("系统消息"));
        return;
    }
    // The trimmed name is the one NextYear registers the new set under.
    m_messages.info(
        QStringLiteral("已生成下年账套“%1”: %2").arg(m_name->text().trimmed(), outcome.message()),
        QStringLiteral("信息"));
    accept();
}

#include "moc_NewYearDialog.cpp"
