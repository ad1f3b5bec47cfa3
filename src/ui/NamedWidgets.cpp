// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NamedWidgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

// Each helper gives its widget the parent `parent` and returns the raw pointer, so Qt's object
// tree deletes it with that parent.
QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *namedEdit(const QString &name, QWidget *parent) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // With auto-default off the button never becomes a dialog's default, so Enter in an edit box
    // does not press it.
    button->setAutoDefault(false);
    return button;
}

QToolBar *namedToolBar(QWidget *parent) {
    auto *toolBar = new QToolBar(parent);
    // Every toolbar made here carries this same object name, so one window with two such toolbars
    // would have two objects under it.
    toolBar->setObjectName(QStringLiteral("工具条1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return toolBar;
}

// The caption doubles as the object name, so two buttons with one caption share a name.
QAction *addNamedAction(QToolBar *toolBar, const QString &caption, const QString &tip) {
    QAction *action = toolBar->addAction(caption);
    action->setObjectName(caption);
    action->setToolTip(tip);
    return action;
}
