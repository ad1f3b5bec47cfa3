// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/LookupEditWidget.h"

#include "voucher/FuzzySearchDialog.h"

#include <QKeyEvent>

LookupEditWidget::LookupEditWidget(Database &db, Messages &messages, LookupTarget target,
                                   QWidget *parent)
    : QLineEdit(parent), m_db(db), m_messages(messages), m_target(target) {
    setToolTip(QStringLiteral("F3模糊搜索"));
}

void LookupEditWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F3) {
        // F3 opens the fuzzy search for this widget's target, and a chosen code replaces the text.
        if (const auto choice = FuzzySearchDialog::ask(m_db, m_target, m_messages, this))
            setText(choice->code);
        // submitted fires even when the search closes without a choice, as it does for Return and
        // Enter.
        emit submitted();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit submitted();
        return;
    }
    // Any other key edits the text as in a plain line edit.
    QLineEdit::keyPressEvent(event);
}

#include "moc_LookupEditWidget.cpp"
