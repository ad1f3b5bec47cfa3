// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DateDelegate.h"

#include "data/Formatting.h"

#include <QDateEdit>

QWidget *DateDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &) const {
    // The editor shows and takes dates as yyyy-MM-dd and opens a calendar on request.
    auto *editor = new QDateEdit(parent);
    editor->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    editor->setCalendarPopup(true);
    return editor;
}

void DateDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // Text that parseDate rejects, the empty text included, yields an invalid date, and the picker
    // then opens on m_fallback.
    const QDate date = formatting::parseDate(index.data(Qt::EditRole).toString());
    static_cast<QDateEdit *>(editor)->setDate(date.isValid() ? date : m_fallback);
}

void DateDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const {
    // The stored text is ISO and zero-padded, "2012-03-05", even though parseDate also reads
    // unpadded forms.
    const QString text = static_cast<QDateEdit *>(editor)->date().toString(Qt::ISODate);
    // An unchanged ISO date is not written back, so opening and closing the picker leaves the
    // model alone. A cell holding "2012-3-5" still differs from "2012-03-05" and is rewritten.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

#include "moc_DateDelegate.cpp"
