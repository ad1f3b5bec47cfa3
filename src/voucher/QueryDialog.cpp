#include "voucher/QueryDialog.h"

#include "app/Session.h"
#include "ui/Formatting.h"
#include "ui/Messages.h"
#include "voucher/FuzzySearchDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

namespace {

QPushButton *button(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

QueryDialog::QueryDialog(Database &db, const Session &session, Messages &messages,
                         std::vector<QueryConditions::Field> fields, QWidget *parent)
    : QDialog(parent), m_db(db), m_session(session), m_messages(messages),
      m_conditions(std::move(fields)), m_field(new QComboBox(this)),
      m_comparison(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("查询"));
    setWindowTitle(QStringLiteral("查询"));
    m_field->setObjectName(QStringLiteral("字段名组合框"));
    m_comparison->setObjectName(QStringLiteral("比较符组合框"));
    m_value->setObjectName(QStringLiteral("字段值编辑框"));
    m_value->setToolTip(QStringLiteral("回车添加条件; 编码字段按 F3 模糊搜索"));
    m_list->setObjectName(QStringLiteral("列表框1"));
    for (const QueryConditions::Field &field : m_conditions.fields())
        m_field->addItem(field.name);
    m_field->setCurrentIndex(-1);

    auto *add = button(QStringLiteral("添加条件按钮"), QStringLiteral("添加条件"), this);
    auto *remove = button(QStringLiteral("删除条件按钮"), QStringLiteral("删除条件"), this);
    auto *run = button(QStringLiteral("查询按钮"), QStringLiteral("查询"), this);
    run->setToolTip(QStringLiteral("Ctrl+回车"));
    auto *hint = new QLabel(QStringLiteral("F3模糊搜索"), this);
    hint->setObjectName(QStringLiteral("单位透明标签1"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_field, 0, 0);
    grid->addWidget(m_comparison, 0, 1);
    grid->addWidget(m_value, 0, 2);
    grid->addWidget(hint, 0, 3);
    grid->addWidget(m_list, 1, 0, 3, 3);
    grid->addWidget(add, 1, 3);
    grid->addWidget(remove, 2, 3);
    grid->addWidget(run, 3, 3, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    resize(480, 260);

    connect(m_field, &QComboBox::currentIndexChanged, this, &QueryDialog::onFieldChosen);
    connect(add, &QPushButton::clicked, this, &QueryDialog::addCondition);
    connect(remove, &QPushButton::clicked, this, &QueryDialog::deleteCondition);
    connect(run, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_value, &QLineEdit::returnPressed, this, &QueryDialog::addCondition);
    auto *runShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(runShortcut, &QShortcut::activated, this, &QDialog::accept);
    m_value->installEventFilter(this);
    m_field->setFocus();
}

std::optional<QueryConditions> QueryDialog::ask(Database &db, const Session &session,
                                                Messages &messages,
                                                std::vector<QueryConditions::Field> fields,
                                                QWidget *parent) {
    QueryDialog dialog(db, session, messages, std::move(fields), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.conditions();
}

void QueryDialog::onFieldChosen() {
    const QString field = m_field->currentText();
    m_comparison->clear();
    m_comparison->addItems(m_conditions.comparisonsFor(field));
    m_comparison->setCurrentIndex(m_comparison->count() > 0 ? 0 : -1);
    if (field == QStringLiteral("入账日期"))
        m_value->setText(formatting::formatDate(
            QDate(m_session.accountSet.startYear, m_session.currentPeriod, 1)));
    else
        m_value->clear();
}

void QueryDialog::addCondition() {
    const QString refusal =
        m_conditions.add({m_field->currentText(), m_comparison->currentText(), m_value->text()});
    if (!refusal.isEmpty()) {
        m_messages.plain(refusal, QStringLiteral("温馨提示"));
        return;
    }
    m_list->addItem(m_conditions.textOf(m_conditions.conditions().back()));
    m_value->clear();
    m_field->setCurrentIndex(-1);
    m_comparison->clear();
    m_field->setFocus();
}

void QueryDialog::deleteCondition() {
    const int row = m_list->currentRow();
    if (row < 0 || !m_list->currentItem()->isSelected()) {
        m_messages.plain(QStringLiteral("请选中要删除的条件"), QStringLiteral("温馨提示"));
        return;
    }
    m_conditions.remove(row);
    delete m_list->takeItem(row);
}

void QueryDialog::openFuzzySearch() {
    const auto target = CodeLookup::targetForField(m_field->currentText());
    if (!target)
        return;
    if (const auto choice = FuzzySearchDialog::ask(m_db, *target, m_messages, this))
        m_value->setText(choice->code);
}

bool QueryDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_value && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        openFuzzySearch();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
