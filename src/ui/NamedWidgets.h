// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class QToolBar;
class QWidget;

// Controls carry their Chinese names as objectName, so tests and scripts find them.
QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent);
QLineEdit *namedEdit(const QString &name, QWidget *parent);
// A button that Enter in a dialog's other controls does not press.
QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent);
// The toolbar 工具条1 of a window, its buttons showing their captions.
QToolBar *namedToolBar(QWidget *parent);
// A toolbar button named by its caption.
QAction *addNamedAction(QToolBar *toolBar, const QString &caption, const QString &tip);
