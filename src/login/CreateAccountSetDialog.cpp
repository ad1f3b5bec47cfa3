// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/CreateAccountSetDialog.h"
#include "ui/NamedWidgets.h"

#include "app/Clock.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
// Returns a combo box holding each integer from `from` to `to`, inclusive, as text. An item's
// index is its value minus `from`: with 3..12, index 1 holds "4". The box is empty when from > to.
QComboBox *list(const QString &name, int from, int to, QWidget *parent) {
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (int i = from; i <= to; ++i)
        box->addItem(QString::number(i));
    return box;
}
} // namespace

// Every field gets its object name from the start. The defaults come from Clock::today(). The
// start period sits on one grid row as year, then month. Create is the default button, so Enter in
// any field runs create().
CreateAccountSetDialog::CreateAccountSetDialog(const DataDirectory &directory, Database &index,
                                               Messages &messages, QWidget *parent)
    : QDialog(parent), m_directory(directory), m_index(index), m_messages(messages),
      m_name(namedEdit(QStringLiteral("账套编辑框"), this)),
      m_databaseName(namedEdit(QStringLiteral("数据库编辑框"), this)),
      m_company(namedEdit(QStringLiteral("单位编辑框"), this)),
      m_year(namedEdit(QStringLiteral("启用年份编辑框"), this)),
      m_period(list(QStringLiteral("启用期间组合框"), 1, 12, this)),
      m_codeLength(list(QStringLiteral("科目长度组合框"), 3, 12, this)) {
    setObjectName(QStringLiteral("创建账套"));
    setWindowTitle(QStringLiteral("创建账套"));
    // The period list starts at 1, so month m sits at index m-1. For example, today in March
    // selects index 2.
    m_year->setText(QString::number(Clock::today().year()));
    // Four characters cap the typed year.
    m_year->setMaxLength(4);
    // The current month of the current year: where books started today begin.
    m_period->setCurrentIndex(Clock::today().month() - 1);
    m_codeLength->setCurrentIndex(1); // "4"
    auto *createButton = new QPushButton(QStringLiteral("创建"), this);
    createButton->setObjectName(QStringLiteral("创建按钮"));
    createButton->setDefault(true);

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(m_year);
    periodRow->addWidget(namedLabel(QStringLiteral("透明标签4"), QStringLiteral("年"), this));
    periodRow->addWidget(m_period);
    periodRow->addWidget(namedLabel(QStringLiteral("透明标签5"), QStringLiteral("月"), this));

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel(QStringLiteral("透明标签1"), QStringLiteral("账套"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签2"), QStringLiteral("数据库"), this), 1, 0);
    grid->addWidget(m_databaseName, 1, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签7"), QStringLiteral("单位名"), this), 2, 0);
    grid->addWidget(m_company, 2, 1);
    grid->addWidget(namedLabel(QStringLiteral("透明标签3"), QStringLiteral("启用期间"), this), 3,
                    0);
    grid->addLayout(periodRow, 3, 1);
    grid->addWidget(
        namedLabel(QStringLiteral("透明标签6"), QStringLiteral("一级科目编码长度"), this), 4, 0);
    grid->addWidget(m_codeLength, 4, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(createButton, 0, Qt::AlignHCenter);
    // As high as its fields: no empty band above the button.
    resize(std::max(320, sizeHint().width()), sizeHint().height());

    // create() is the only path that stores anything. The dialog is accepted only from there.
    connect(createButton, &QPushButton::clicked, this, &CreateAccountSetDialog::create);
}

// Puts every field, as text, into one request. AccountSetCreator judges the request against the
// index. The dialog then either accepts, asks and retries, or names what is wrong and focuses that
// field.
void CreateAccountSetDialog::create() {
    const AccountSetCreator::Request request{m_name->text(),          m_databaseName->text(),
                                             m_company->text(),       m_year->text(),
                                             m_period->currentText(), m_codeLength->currentText()};
    // If guard reports failure, the method returns before this value is read.
    AccountSetCreator::Result result = AccountSetCreator::Result::Incomplete;
    // One index wrapper serves both creation attempts.
    AccountSetIndex index(m_index);
    if (!m_messages.guard([&] { result = AccountSetCreator(m_directory, index).create(request); }))
        return;
    // A leftover file needs the operator's yes. Only then does create run again with its third
    // argument true. That new result goes through the same checks below, so a second failure is
    // reported like a first.
    if (result == AccountSetCreator::Result::LeftoverFile) {
        if (!m_messages.question(AccountSetCreator::message(result), QStringLiteral("注意")))
            return;
        if (!m_messages.guard(
                [&] { result = AccountSetCreator(m_directory, index).create(request, {}, true); }))
            return;
    }
    // The name is trimmed before it is kept, so "  A " is reported to the opener as "A".
    if (result == AccountSetCreator::Result::Created) {
        m_created = request.name.trimmed();
        m_messages.info(AccountSetCreator::message(result), QStringLiteral("^_^"));
        accept();
        return;
    }
    // This covers every result other than Created, including one from the retry.
    m_messages.info(AccountSetCreator::message(result, request), QStringLiteral("系统消息"));
    // The field named as missing is where the operator goes on.
    const QString missing = AccountSetCreator::missingField(request);
    const std::pair<QWidget *, const char *> fields[] = {
        {m_name, "账套"},     {m_databaseName, "数据库"},   {m_company, "单位名"},
        {m_year, "启用年份"}, {m_period, "启用期间的月份"}, {m_codeLength, "一级科目编码长度"}};
    // Focus moves only for Incomplete, and only to the field whose caption equals missingField's
    // text. For example, a missing year focuses m_year. The captions are UTF-8 literals, so they
    // are converted with fromUtf8 before comparison.
    for (const auto &[field, caption] : fields) {
        if (result == AccountSetCreator::Result::Incomplete &&
            missing == QString::fromUtf8(caption))
            field->setFocus();
    }
}

#include "moc_CreateAccountSetDialog.cpp"
