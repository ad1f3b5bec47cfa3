// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"

#include <QDialog>
#include <optional>

class ConditionEditorWidget;
class Database;
class Messages;
class Session;

// 查询: puts a filter together from simple conditions. Closing it with "查询" hands the
// conditions back; closing it otherwise leaves the caller's filter as it was.
class QueryDialog : public QDialog {
    Q_OBJECT
public:
    QueryDialog(Database &db, const Session &session, Messages &messages,
                std::vector<QueryConditions::Field> fields, QWidget *parent = nullptr);

    const QueryConditions &conditions() const;
    static std::optional<QueryConditions> ask(Database &db, const Session &session,
                                              Messages &messages,
                                              std::vector<QueryConditions::Field> fields,
                                              QWidget *parent);

    void addCondition();
    void deleteCondition();

private:
    ConditionEditorWidget *m_editor;
};
