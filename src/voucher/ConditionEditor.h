#pragma once

#include "voucher/QueryConditions.h"

#include <QObject>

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
// fuzzy search. The controls are children of the owning dialog, which lays them out.
class ConditionEditor : public QObject {
public:
    ConditionEditor(Database &db, const Session &session, Messages &messages,
                    std::vector<QueryConditions::Field> fields, QWidget *owner);

    const QueryConditions &conditions() const { return m_conditions; }
    void addCondition();
    void deleteCondition();
    void clear();

    // The boxes and the F3 hint in row 0; the list spans rows 1 … listRows with the two
    // buttons beside it in rows 1 and 2.
    void placeIn(QGridLayout *grid, int listRows);
    void focusField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFieldChosen();
    void openFuzzySearch();

    Database &m_db;
    const Session &m_session;
    Messages &m_messages;
    QWidget *m_owner;
    QueryConditions m_conditions;
    QComboBox *m_field;
    QComboBox *m_comparison;
    QLineEdit *m_value;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_remove;
};
