// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageBoxMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {
// Builds a modal box over the active window (with no parent when none is active) and returns the
// code of the standard button that closed it; `question` compares that code with QMessageBox::Ok.
int show(QMessageBox::Icon icon, const QString &text, const QString &title,
         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    // Chinese captions whether or not Qt's own translations are installed.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("确定"));
    // Each caption is set only when that button is in `buttons`, so the info, warning and plain
    // boxes, which pass Ok alone, have no cancel button to rename.
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
    return box.exec();
}
} // namespace

void MessageBoxMessages::info(const QString &text, const QString &title) {
    show(QMessageBox::Information, text, title, QMessageBox::Ok);
}

void MessageBoxMessages::warning(const QString &text, const QString &title) {
    show(QMessageBox::Warning, text, title, QMessageBox::Ok);
}

bool MessageBoxMessages::question(const QString &text, const QString &title) {
    // Any answer other than OK, Cancel included, counts as no.
    return show(QMessageBox::Question, text, title, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

void MessageBoxMessages::plain(const QString &text, const QString &title) {
    show(QMessageBox::NoIcon, text, title, QMessageBox::Ok);
}
