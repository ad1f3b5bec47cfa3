// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"

#include <QWidget>

class Database;
class Messages;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// The condition rows of the windows that select vouchers (查询, 凭证打印): field, comparison
// and value boxes, the list of conditions with 添加条件/删除条件, F3 on a code field for the
// fuzzy search. The owning dialog puts its own buttons in the column beside the list.
class ConditionEditorWidget : public QWidget {
public:
    // listRows: the rows the list spans, the first two beside it taken by 添加条件/删除条件.
    ConditionEditorWidget(Database &db, const Session &session, Messages &messages,
                          std::vector<QueryConditions::Field> fields, int listRows,
                          QWidget *parent);

    const QueryConditions &conditions() const { return m_conditions; }
    void addCondition();
    void deleteCondition();
    void clear();

    // A button of the dialog beside the list, in list row 3, 4 ….
    void addBeside(QWidget *widget, int listRow, Qt::Alignment alignment = {});
    void focusField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFieldChosen();
    void openFuzzySearch();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QueryConditions m_conditions;
    QComboBox *m_field;
    QComboBox *m_comparison;
    QLineEdit *m_value;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_remove;
    QGridLayout *m_grid;
};
