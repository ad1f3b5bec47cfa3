// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ChoiceDelegate.h"

#include <QComboBox>

QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &) const {
    // The list holds m_choices in the order given.
    auto *box = new QComboBox(parent);
    box->addItems(m_choices);
    return box;
}

void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *box = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // findText looks for the whole text and gives -1 when it is not in the list.
    int found = box->findText(text);
    // An empty cell keeps `found` at -1, so the box opens with nothing chosen.
    if (found < 0 && !text.isEmpty()) {
        // An imported text outside the list stays visible until the operator picks another.
        box->insertItem(0, text);
        found = 0;
    }
    box->setCurrentIndex(found);
}

void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const {
    const auto *box = static_cast<QComboBox *>(editor);
    // A box with nothing chosen, as when an empty cell was opened and left alone, writes nothing
    // back, so the cell keeps its empty value.
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentText(), Qt::EditRole);
}

#include "moc_ChoiceDelegate.cpp"
