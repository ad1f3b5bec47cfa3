/*
 * Builds a QueryConditions filter from a row of field, comparison and value boxes and lists each
 * accepted condition as text. Choosing a field refills the comparison box. Enter or 添加条件 hands the
 * three texts to QueryConditions::add, and the list gains a line only when add accepts. Rows are
 * appended to and removed from the list and the conditions together, so a list row is also a
 * condition index. F3 in the value box is caught by the event filter and opens FuzzySearchDialog.
 */
#include "voucher/ConditionEditor.h"

#include "app/Session.h"
#include "ui/Formatting.h"
#include "ui/Messages.h"
#include "ui/NamedWidgets.h"
#include "voucher/FuzzySearchDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kTitle = QStringLiteral("温馨提示");

} // namespace

ConditionEditor::ConditionEditor(Database &db, const Session &session, Messages &messages,
                                 std::vector<QueryConditions::Field> fields, QWidget *owner)
    : QObject(owner), m_db(db), m_session(session), m_messages(messages), m_owner(owner),
      m_conditions(std::move(fields)), m_field(new QComboBox(owner)),
      m_comparison(new QComboBox(owner)), m_value(new QLineEdit(owner)),
      m_list(new QListWidget(owner)),
      m_add(namedButton(QStringLiteral("添加条件按钮"), QStringLiteral("添加条件"), owner)),
      m_remove(namedButton(QStringLiteral("删除条件按钮"), QStringLiteral("删除条件"), owner)) {
    m_field->setObjectName(QStringLiteral("字段名组合框"));
    m_comparison->setObjectName(QStringLiteral("比较符组合框"));
    m_value->setObjectName(QStringLiteral("字段值编辑框"));
    m_value->setToolTip(QStringLiteral("回车添加条件; 编码字段按 F3 模糊搜索"));
    m_list->setObjectName(QStringLiteral("列表框1"));
    for (const QueryConditions::Field &field : m_conditions.fields())
        m_field->addItem(field.name);
    // The selection is cleared before the connects, so onFieldChosen does not run during setup and
    // the comparison box starts empty until a field is chosen.
    m_field->setCurrentIndex(-1);

    connect(m_field, &QComboBox::currentIndexChanged, this, &ConditionEditor::onFieldChosen);
    connect(m_add, &QPushButton::clicked, this, &ConditionEditor::addCondition);
    connect(m_remove, &QPushButton::clicked, this, &ConditionEditor::deleteCondition);
    connect(m_value, &QLineEdit::returnPressed, this, &ConditionEditor::addCondition);
    m_value->installEventFilter(this);
}

// With listRows 4 the list covers rows 1 to 4 in columns 0 to 2, and only column 2, the value box,
// stretches sideways.
void ConditionEditor::placeIn(QGridLayout *grid, int listRows) {
    auto *hint = new QLabel(QStringLiteral("F3模糊搜索"), m_owner);
    hint->setObjectName(QStringLiteral("单位透明标签1"));
    grid->addWidget(m_field, 0, 0);
    grid->addWidget(m_comparison, 0, 1);
    grid->addWidget(m_value, 0, 2);
    grid->addWidget(hint, 0, 3);
    grid->addWidget(m_list, 1, 0, listRows, 3);
    grid->addWidget(m_add, 1, 3);
    grid->addWidget(m_remove, 2, 3);
    grid->setColumnStretch(2, 1);
}

void ConditionEditor::focusField() {
    m_field->setFocus();
}

// This also runs when addCondition resets the field box to -1. The text is then empty,
// comparisonsFor gives no entries and the comparison index stays -1. For 入账日期 the value starts at
// day 1 of the current period in the account set's start year.
void ConditionEditor::onFieldChosen() {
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

void ConditionEditor::addCondition() {
    const QString refusal =
        m_conditions.add({m_field->currentText(), m_comparison->currentText(), m_value->text()});
    if (!refusal.isEmpty()) {
        m_messages.plain(refusal, kTitle);
        return;
    }
    // back() is the condition add has just pushed, since add returns empty only after appending
    // it.
    m_list->addItem(m_conditions.textOf(m_conditions.conditions().back()));
    m_value->clear();
    m_field->setCurrentIndex(-1);
    m_comparison->clear();
    m_field->setFocus();
}

void ConditionEditor::deleteCondition() {
    const int row = m_list->currentRow();
    // A current row can remain after its selection is cleared, so the item must also be selected.
    // The same index then leaves both the conditions and the list.
    if (row < 0 || !m_list->currentItem()->isSelected()) {
        m_messages.plain(QStringLiteral("请选中要删除的条件"), kTitle);
        return;
    }
    m_conditions.remove(row);
    delete m_list->takeItem(row);
}

void ConditionEditor::clear() {
    m_conditions.clear();
    m_list->clear();
}

void ConditionEditor::openFuzzySearch() {
    const auto target = CodeLookup::targetForField(m_field->currentText());
    if (!target)
        return;
    // A cancelled search leaves the value as it was; a choice puts in its code, not its name.
    if (const auto choice = FuzzySearchDialog::ask(m_db, *target, m_messages, m_owner))
        m_value->setText(choice->code);
}

bool ConditionEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_value && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        openFuzzySearch();
        // Consuming F3 keeps it from the line edit; every other event goes on as usual.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
