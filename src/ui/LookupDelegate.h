// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

// Edits a cell through a search box: the owner shows a list of matches for the typed text;
// Up and Down move in that list and Enter (or Tab) takes the current match.
class LookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LookupDelegate(QString editorName, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // Called by the owner while it handles `taken`: the text cannot be taken (nothing matches),
    // so the box stays open to be corrected instead of closing and moving on.
    void keepOpen() { m_keepOpen = true; }

signals:
    void opened(QLineEdit *editor, const QModelIndex &index) const;
    void stepped(int delta) const;
    void taken() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_editorName;
    bool m_keepOpen = false;
};
