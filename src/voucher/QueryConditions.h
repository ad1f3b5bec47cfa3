// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// A filter put together from simple conditions {field, comparison, value}. The operator
// sees them as text (month(入账日期)=3 and 科目编码 like '1002%'); the database gets SQL with
// bound values. Field names come only from the fixed list of the opening window.
class QueryConditions {
public:
    // Amounts are stored in cents and compared exactly; numbers are quantities and counts.
    enum class FieldType { Period, Date, Amount, Number, Text };

    struct Field {
        QString name;
        FieldType type;
    };

    struct Condition {
        QString field;
        QString comparison;
        QString value;
    };

    struct Sql {
        QString text; // "" when there is no condition
        QVariantList values;
        QStringList fields; // the fields the text names
        // Fields held to one value or a prefix: an index that starts with one of them
        // narrows the rows read.
        QStringList seekFields;
    };

    explicit QueryConditions(std::vector<Field> fields) : m_fields(std::move(fields)) {}

    // 期间 and the columns of 凭证 in table order.
    static std::vector<Field> voucherFields();
    // The codes a ledger filters by.
    static std::vector<Field> codeFields();

    const std::vector<Field> &fields() const { return m_fields; }
    std::optional<FieldType> typeOf(const QString &field) const;
    // The comparisons offered for a field: no text matching on dates and periods.
    QStringList comparisonsFor(const QString &field) const;

    // Adds a condition; returns the refusal text, or empty when it was added.
    QString add(const Condition &condition);
    void remove(int index);
    void clear() { m_conditions.clear(); }
    bool isEmpty() const { return m_conditions.empty(); }
    const std::vector<Condition> &conditions() const { return m_conditions; }

    // What the operator sees of one condition and of all (joined by " and ").
    QString textOf(const Condition &condition) const;
    QString text() const;
    // The field names joined by ",".
    QString fieldNames() const;
    Sql sql() const;

private:
    const Field *find(const QString &name) const;
    QString sqlOf(const Condition &condition, QVariantList &values) const;

    std::vector<Field> m_fields;
    std::vector<Condition> m_conditions;
};
