#pragma once

#include <QStyledItemDelegate>

// Shows an amount at the right of its cell, so the decimal points of a column line up, and
// edits it: digits, one point, a leading minus; the shown separators are dropped while editing.
class AmountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
