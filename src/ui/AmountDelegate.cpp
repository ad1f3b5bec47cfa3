// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AmountDelegate.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

// Each cell gets a right-aligned QLineEdit whose validator depends on the column's m_decimals, so
// amount and quantity columns differ only in how many digits may follow the point.
QWidget *AmountDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &) const {
    auto *editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern allows a leading minus, up to 17 digits or commas, and a point with at most
    // m_decimals digits after it. With 2 decimals, "1234.56" passes and a third decimal cannot be
    // typed. The validator is parented to the editor and goes with it.
    editor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?[0-9,]{0,17}(\\.[0-9]{0,%1})?$").arg(m_decimals)),
        editor));
    return editor;
}

void AmountDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void AmountDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    QString text = index.data(Qt::EditRole).toString();
    // The editor opens on the bare number, so "1,234.5" is edited as "1234.5".
    text.remove(QLatin1Char(','));
    static_cast<QLineEdit *>(editor)->setText(text);
}

#include "moc_AmountDelegate.cpp"
