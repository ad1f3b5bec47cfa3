// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LookupDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>

LookupDelegate::LookupDelegate(QString editorName, QObject *parent)
    : QStyledItemDelegate(parent), m_editorName(std::move(editorName)) {}

QWidget *LookupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const {
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(m_editorName);
    emit opened(editor, index);
    return editor;
}

void LookupDelegate::setEditorData(QWidget *, const QModelIndex &) const {
    // The box starts empty: what is typed is a search, not the shown text.
}

void LookupDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {
    // The owner writes the taken match; closing the box alone changes nothing.
}

bool LookupDelegate::eventFilter(QObject *watched, QEvent *event) {
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            emit stepped(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            m_keepOpen = false;
            emit taken(); // before the base closes the box and moves on
            if (m_keepOpen)
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

#include "moc_LookupDelegate.cpp"
