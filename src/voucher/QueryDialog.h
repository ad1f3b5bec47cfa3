#pragma once

#include "voucher/QueryConditions.h"

#include <QDialog>
#include <optional>

class Database;
class Messages;
class QComboBox;
class QLineEdit;
class QListWidget;
class Session;

// 查询: puts a filter together from simple conditions. Closing it with "查询" hands the
// conditions back; closing it otherwise leaves the caller's filter as it was.
class QueryDialog : public QDialog {
    Q_OBJECT
public:
    QueryDialog(Database &db, const Session &session, Messages &messages,
                std::vector<QueryConditions::Field> fields, QWidget *parent = nullptr);

    const QueryConditions &conditions() const { return m_conditions; }
    static std::optional<QueryConditions> ask(Database &db, const Session &session,
                                              Messages &messages,
                                              std::vector<QueryConditions::Field> fields,
                                              QWidget *parent);

    void addCondition();
    void deleteCondition();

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
};
