// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/CodeLookup.h"

#include <QDialog>
#include <optional>

class Database;
class Messages;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// 模糊查询: lists codes and names containing a typed fragment; the choice goes back to the
// caller through choice().
class FuzzySearchDialog : public QDialog {
    Q_OBJECT
public:
    FuzzySearchDialog(Database &db, LookupTarget target, Messages &messages,
                      QWidget *parent = nullptr);

    const std::optional<CodeAndName> &choice() const { return m_choice; }
    // Opens the window and returns the chosen code and name, if any.
    static std::optional<CodeAndName> ask(Database &db, LookupTarget target, Messages &messages,
                                          QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refill(const QString &fragment);
    void choose(QTreeWidgetItem *item);

    Database &m_db;
    LookupTarget m_target;
    Messages &m_messages;
    QLineEdit *m_filter;
    QTreeWidget *m_list;
    std::optional<CodeAndName> m_choice;
};
