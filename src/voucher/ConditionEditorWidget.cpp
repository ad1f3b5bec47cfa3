// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/ConditionEditorWidget.h"

#include "app/Session.h"
#include "data/Formatting.h"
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

// Unlike ConditionEditor, the controls and their grid belong to this widget, so a dialog places it
// as one piece and adds its own buttons through addBeside.
ConditionEditorWidget::ConditionEditorWidget(Database &db, const Session &session,
                                             Messages &messages,
                                             std::vector<QueryConditions::Field> fields,
                                             int listRows, QWidget *parent)
    : QWidget(parent), m_db(db), m_session(session), m_messages(messages),
      m_conditions(std::move(fields)), m_field(new QComboBox(this)),
      m_comparison(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_list(new QListWidget(this)),
      m_add(namedButton(QStringLiteral("添加条件按钮"), QStringLiteral("添加条件"), this)),
      m_remove(namedButton(QStringLiteral("删除条件按钮"), QStringLiteral("删除条件"), this)),
      m_grid(new QGridLayout(this)) {
    m_field->setObjectName(QStringLiteral("字段名组合框"));
    m_comparison->setObjectName(QStringLiteral("比较符组合框"));
    m_value->setObjectName(QStringLiteral("字段值编辑框"));
    m_value->setToolTip(QStringLiteral("回车添加条件; 编码字段按 F3 模糊搜索"));
    m_list->setObjectName(QStringLiteral("列表框1"));
    for (const QueryConditions::Field &field : m_conditions.fields())
        m_field->addItem(field.name);
    // The box is reset to no field before any connect, so onFieldChosen does not run during
    // construction and the comparison box starts empty.
    m_field->setCurrentIndex(-1);

    connect(m_field, &QComboBox::currentIndexChanged, this, &ConditionEditorWidget::onFieldChosen);
    connect(m_add, &QPushButton::clicked, this, &ConditionEditorWidget::addCondition);
    connect(m_remove, &QPushButton::clicked, this, &ConditionEditorWidget::deleteCondition);
    connect(m_value, &QLineEdit::returnPressed, this, &ConditionEditorWidget::addCondition);
    // The filter lets eventFilter see F3 in the value box before the line edit does.
    m_value->installEventFilter(this);

    auto *hint = namedLabel(QStringLiteral("单位透明标签1"), QStringLiteral("F3模糊搜索"), this);
    // With zero margins the grid lies flush with the widget's edges.
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_field, 0, 0);
    m_grid->addWidget(m_comparison, 0, 1);
    m_grid->addWidget(m_value, 0, 2);
    m_grid->addWidget(hint, 0, 3);
    m_grid->addWidget(m_list, 1, 0, listRows, 3);
    m_grid->addWidget(m_add, 1, 3);
    m_grid->addWidget(m_remove, 2, 3);
    m_grid->setColumnStretch(2, 1);
    // The last list row takes spare height. With listRows 4 the list spans rows 1 to 4 and row 4
    // grows, so the buttons in rows 1 to 3 stay packed at the top.
    m_grid->setRowStretch(listRows, 1);
}

// Column 3 is the button column. Rows 1 and 2 already hold 添加条件 and 删除条件, so dialog buttons go in
// rows 3 up to listRows.
void ConditionEditorWidget::addBeside(QWidget *widget, int listRow, Qt::Alignment alignment) {
    m_grid->addWidget(widget, listRow, 3, alignment);
}

void ConditionEditorWidget::focusField() {
    m_field->setFocus();
}

// An emptied field box (index -1, as addCondition leaves it) passes an empty name to
// comparisonsFor, so the comparison box ends with no entries. 入账日期 starts from day 1 of the
// current period in the account set's start year.
void ConditionEditorWidget::onFieldChosen() {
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

void ConditionEditorWidget::addCondition() {
    const QString refusal =
        m_conditions.add({m_field->currentText(), m_comparison->currentText(), m_value->text()});
    if (!refusal.isEmpty()) {
        m_messages.plain(refusal, kTitle);
        return;
    }
    // The line shown is built from conditions().back(), the condition add has just appended. On a
    // refusal nothing is appended and the boxes keep what was typed.
    m_list->addItem(m_conditions.textOf(m_conditions.conditions().back()));
    m_value->clear();
    m_field->setCurrentIndex(-1);
    m_comparison->clear();
    m_field->setFocus();
}

void ConditionEditorWidget::deleteCondition() {
    const int row = m_list->currentRow();
    // isSelected covers a current row whose selection was cleared. The row number serves as the
    // condition index because both lists grow and shrink in step.
    if (row < 0 || !m_list->currentItem()->isSelected()) {
        m_messages.plain(QStringLiteral("请选中要删除的条件"), kTitle);
        return;
    }
    m_conditions.remove(row);
    delete m_list->takeItem(row);
}

void ConditionEditorWidget::clear() {
    m_conditions.clear();
    m_list->clear();
}

// F3 reacts only on fields that CodeLookup maps to a target. The chosen code replaces the value
// and its name is dropped; cancelling changes nothing.
void ConditionEditorWidget::openFuzzySearch() {
    const auto target = CodeLookup::targetForField(m_field->currentText());
    if (!target)
        return;
    if (const auto choice = FuzzySearchDialog::ask(m_db, *target, m_messages, this))
        m_value->setText(choice->code);
}

bool ConditionEditorWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_value && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        openFuzzySearch();
        // Returning true swallows F3, so the line edit never handles it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
