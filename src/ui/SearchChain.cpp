// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SearchChain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// The chain is a child of the button, so it is deleted with the button.
SearchChain::SearchChain(QLineEdit *edit, QPushButton *button, std::function<void()> search)
    : QObject(button), m_edit(edit), m_button(button), m_search(std::move(search)) {
    // Auto-default off keeps a dialog's own Enter handling from pressing the button; Enter on it
    // is handled in eventFilter instead.
    m_button->setAutoDefault(false);
    m_edit->installEventFilter(this);
    m_button->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, [this] { m_search(); });
}

bool SearchChain::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the box only moves the focus and is consumed, so a search takes a second Enter,
        // on the button.
        if (enter && watched == m_edit) {
            m_button->setFocus();
            return true;
        }
        if (enter && watched == m_button) {
            m_search();
            return true;
        }
    }
    // Other keys and other events go on unchanged.
    return QObject::eventFilter(watched, event);
}
