// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QStyledItemDelegate>

// A grid column of dates edited with a date picker and kept as YYYY-MM-DD text. A cell
// that holds no date opens on the fallback date.
class DateDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DateDelegate(QDate fallback, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_fallback(fallback) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    QDate m_fallback;
};
