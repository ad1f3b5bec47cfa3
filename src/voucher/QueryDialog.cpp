// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/QueryDialog.h"

#include "ui/NamedWidgets.h"
#include "voucher/ConditionEditorWidget.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// The last two arguments place the editor inside this dialog. The condition list is built only
// from the given fields and is handed on to the editor.
QueryDialog::QueryDialog(Database &db, const Session &session, Messages &messages,
                         std::vector<QueryConditions::Field> fields, QWidget *parent)
    : QDialog(parent),
      m_editor(new ConditionEditorWidget(db, session, messages, std::move(fields), 3, this)) {
    setObjectName(QStringLiteral("查询"));
    setWindowTitle(QStringLiteral("查询"));
    auto *run = namedButton(QStringLiteral("查询按钮"), QStringLiteral("查询"), this);
    run->setToolTip(QStringLiteral("Ctrl+回车"));

    // The run button goes beside the editor, so the editor's layout is the only one the dialog
    // adds.
    m_editor->addBeside(run, 3, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    resize(480, 260);

    // The button and Ctrl+Return both end in accept(). ask() treats that as the only way to return
    // conditions.
    connect(run, &QPushButton::clicked, this, &QDialog::accept);
    auto *runShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(runShortcut, &QShortcut::activated, this, &QDialog::accept);
    // Moves focus into the editor's field, so typing can start as soon as the dialog opens.
    m_editor->focusField();
}

const QueryConditions &QueryDialog::conditions() const {
    return m_editor->conditions();
}

// Runs the dialog modally and copies its conditions out before the dialog on the stack is
// destroyed. Cancel, Escape or closing the window gives nullopt, so the caller's filter stays as
// it was.
std::optional<QueryConditions> QueryDialog::ask(Database &db, const Session &session,
                                                Messages &messages,
                                                std::vector<QueryConditions::Field> fields,
                                                QWidget *parent) {
    QueryDialog dialog(db, session, messages, std::move(fields), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.conditions();
}

// Both edits are passed straight to the editor, which holds the conditions.
void QueryDialog::addCondition() {
    m_editor->addCondition();
}

void QueryDialog::deleteCondition() {
    m_editor->deleteCondition();
}

#include "moc_QueryDialog.cpp"
