// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Shows an amount at the right of its cell, so the decimal points of a column line up, and
// edits it: digits, one point, a leading minus; the shown separators are dropped while editing.
// Amounts take two decimals (the cent); quantities and rates more.
class AmountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAmountDecimals = 2;
    static constexpr int kQuantityDecimals = 6;

    explicit AmountDelegate(QObject *parent, int decimals = kAmountDecimals)
        : QStyledItemDelegate(parent), m_decimals(decimals) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_decimals;
};
