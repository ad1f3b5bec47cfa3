// SPDX-License-Identifier: GPL-3.0-or-later
#include "voucher/QueryConditions.h"

#include "data/Formatting.h"
#include "data/SqlDates.h"
#include "data/SqlText.h"

namespace {

// These six comparisons are offered for every field type; text matching is appended only for
// amount, number and text fields.
const QStringList kOrderComparisons = {QStringLiteral("="),  QStringLiteral("<>"),
                                       QStringLiteral("<"),  QStringLiteral(">"),
                                       QStringLiteral("<="), QStringLiteral(">=")};
const QString kContains = QStringLiteral("包含");
const QString kStartsWith = QStringLiteral("起始于");
const QString kEndsWith = QStringLiteral("结束于");

bool isTextMatch(const QString &comparison) {
    return comparison == kContains || comparison == kStartsWith || comparison == kEndsWith;
}

// Wraps a value as a quoted literal for display and doubles each apostrophe: it's becomes 'it''s'.
QString quoted(const QString &value) {
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace

// This order is the order of the field box. 期间 has no column of its own and is read as the month
// of 入账日期.
std::vector<QueryConditions::Field> QueryConditions::voucherFields() {
    using T = FieldType;
    return {{QStringLiteral("期间"), T::Period},     {QStringLiteral("凭证编号"), T::Number},
            {QStringLiteral("入账日期"), T::Date},   {QStringLiteral("凭证摘要"), T::Text},
            {QStringLiteral("科目编码"), T::Text},   {QStringLiteral("借方金额"), T::Amount},
            {QStringLiteral("贷方金额"), T::Amount}, {QStringLiteral("入库"), T::Number},
            {QStringLiteral("出库"), T::Number},     {QStringLiteral("发票"), T::Text},
            {QStringLiteral("资产编码"), T::Text},   {QStringLiteral("流量编码"), T::Text},
            {QStringLiteral("主项目编码"), T::Text}, {QStringLiteral("次项目编码"), T::Text},
            {QStringLiteral("附件"), T::Number},     {QStringLiteral("制单编号"), T::Text},
            {QStringLiteral("记账编号"), T::Text},   {QStringLiteral("审核编号"), T::Text}};
}

// All four are text fields, so a ledger can also filter them with 包含, 起始于 or 结束于.
std::vector<QueryConditions::Field> QueryConditions::codeFields() {
    return {{QStringLiteral("科目编码"), FieldType::Text},
            {QStringLiteral("资产编码"), FieldType::Text},
            {QStringLiteral("主项目编码"), FieldType::Text},
            {QStringLiteral("次项目编码"), FieldType::Text}};
}

// On a duplicate name the first field wins; the pointer refers into m_fields.
const QueryConditions::Field *QueryConditions::find(const QString &name) const {
    for (const Field &field : m_fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

std::optional<QueryConditions::FieldType> QueryConditions::typeOf(const QString &field) const {
    const Field *f = find(field);
    return f ? std::optional<FieldType>(f->type) : std::nullopt;
}

// An unknown or empty name gets no comparisons, periods and dates get six, and the other types
// nine.
QStringList QueryConditions::comparisonsFor(const QString &field) const {
    const auto type = typeOf(field);
    if (!type)
        return {};
    if (*type == FieldType::Period || *type == FieldType::Date)
        return kOrderComparisons;
    return kOrderComparisons + QStringList{kContains, kStartsWith, kEndsWith};
}

QString QueryConditions::add(const Condition &typed) {
    // Only the value is trimmed; the field and the comparison must match a name and an offered
    // comparison exactly.
    const Condition condition{typed.field, typed.comparison, typed.value.trimmed()};
    const auto type = typeOf(condition.field);
    // Emptiness is checked first, so an unknown field with an empty value is reported as
    // incomplete.
    if (condition.field.isEmpty() || condition.comparison.isEmpty() || condition.value.isEmpty())
        return QStringLiteral("请输入完整的查询条件.");
    // Typed conditions (the command line) name what is wrong and what would do.
    if (!type) {
        QStringList names;
        for (const Field &field : m_fields)
            names << field.name;
        return QStringLiteral("没有字段“%1”. 可用的字段: %2.")
            .arg(condition.field, names.join(QStringLiteral(", ")));
    }
    if (!comparisonsFor(condition.field).contains(condition.comparison))
        return QStringLiteral("“%1”不能用比较符“%2”. 可用的比较符: %3.")
            .arg(condition.field, condition.comparison,
                 comparisonsFor(condition.field).join(QLatin1Char(' ')));
    // Text matching skips the value checks, so 借方金额 包含 12.3 keeps 12.3 as the text to look for.
    if (!isTextMatch(condition.comparison)) {
        switch (*type) {
        case FieldType::Period: {
            bool ok = false;
            const int month = condition.value.toInt(&ok);
            // A value of 13, or one that is not an integer, is refused as a period.
            if (!ok || month < 1 || month > 12)
                return QStringLiteral("期间应为 1 到 12 的月份.");
            break;
        }
        case FieldType::Date:
            if (!formatting::parseDate(condition.value).isValid())
                return QStringLiteral("“%1”的值应为日期, 例如 2012-3-1.").arg(condition.field);
            break;
        case FieldType::Amount: {
            const Money::Parsed amount = Money::parse(condition.value);
            // A value that is not a number gets its own wording; every other parse error is told
            // through Money::errorText.
            if (amount.error == Money::ParseError::NotANumber)
                return QStringLiteral("“%1”的值应为数字.").arg(condition.field);
            if (!amount)
                return QStringLiteral("“%1”: %2.")
                    .arg(condition.field, Money::errorText(amount.error));
            break;
        }
        case FieldType::Number:
            if (!formatting::parseNumber(condition.value))
                return QStringLiteral("“%1”的值应为数字.").arg(condition.field);
            break;
        case FieldType::Text:
            break;
        }
    }
    m_conditions.push_back(condition);
    return {};
}

void QueryConditions::remove(int index) {
    // An index outside the list is ignored.
    if (index >= 0 && index < int(m_conditions.size()))
        m_conditions.erase(m_conditions.begin() + index);
}

// For example, 凭证摘要 包含 it's shows as 凭证摘要 like '%it''s%', and 期间 = 3 shows as month(入账日期)=3.
QString QueryConditions::textOf(const Condition &c) const {
    const FieldType type = typeOf(c.field).value_or(FieldType::Text);
    if (c.comparison == kContains)
        return c.field + QStringLiteral(" like ") +
               quoted(QLatin1Char('%') + c.value + QLatin1Char('%'));
    if (c.comparison == kStartsWith)
        return c.field + QStringLiteral(" like ") + quoted(c.value + QLatin1Char('%'));
    if (c.comparison == kEndsWith)
        return c.field + QStringLiteral(" like ") + quoted(QLatin1Char('%') + c.value);
    switch (type) {
    case FieldType::Period:
        return QStringLiteral("month(入账日期)") + c.comparison + QString::number(c.value.toInt());
    case FieldType::Date:
        // The date is reparsed and formatted again between # marks, so every accepted spelling of
        // a date shows in one form.
        return c.field + c.comparison + QLatin1Char('#') +
               formatting::formatDate(formatting::parseDate(c.value)) + QLatin1Char('#');
    case FieldType::Amount:
        return c.field + c.comparison + Money::parse(c.value).value.value_or(Money()).plainText();
    case FieldType::Number:
        // If the value does not parse, 0 is shown.
        return c.field + c.comparison +
               formatting::plainNumber(formatting::parseNumber(c.value).value_or(0));
    case FieldType::Text:
        break;
    }
    return c.field + c.comparison + quoted(c.value);
}

// With no conditions this is an empty string.
QString QueryConditions::text() const {
    QStringList parts;
    for (const Condition &c : m_conditions)
        parts << textOf(c);
    return parts.join(QStringLiteral(" and "));
}

// Each condition gives one name and repeats are kept: two conditions on 科目编码 give 科目编码,科目编码.
QString QueryConditions::fieldNames() const {
    QStringList names;
    for (const Condition &c : m_conditions)
        names << c.field;
    return names.join(QLatin1Char(','));
}

// Appends the condition's values to values in the order of the ? marks in the returned text, so
// sql() can gather them into one list across conditions.
QString QueryConditions::sqlOf(const Condition &c, QVariantList &values) const {
    // The field name is one of ours and the comparison one of the offered list; only the
    // value comes from the operator, and it is bound.
    const FieldType type = typeOf(c.field).value_or(FieldType::Text);
    // Amount columns hold cents, so a stored 1250 is matched as 12.5.
    if (isTextMatch(c.comparison)) {
        // Text matching sees an amount as yuan, the way it is shown, not as stored cents.
        const QString column =
            type == FieldType::Period ? QStringLiteral("cast(substr(入账日期, 6, 2) as integer)")
            : type == FieldType::Amount ? QStringLiteral("(%1 / 100.0)").arg(c.field)
                                        : c.field;
        // Matches are exact and case-sensitive, as the operator's "=" is.
        if (c.comparison == kContains)
            return sqlText::contains(column, c.value, values);
        if (c.comparison == kEndsWith)
            return sqlText::endsWith(column, c.value, values);
        const QString prefix = sqlText::startsWith(column, c.value, values);
        // Only text fields get the extra range below; for other types the prefix test stands
        // alone.
        if (type != FieldType::Text)
            return prefix;
        // A prefix is also a range the code indexes can serve (a ledger of a level-1 account
        // with its sub-accounts).
        values << c.value << c.value + QString::fromUcs4(U"\U0010FFFF", 1);
        // For 科目编码 起始于 1002 the values gain 1002 and 1002 followed by U+10FFFF, the highest code
        // point, so the range holds the codes that begin with 1002. Because the range is joined to
        // the prefix test by and, a row must pass both.
        return prefix + QStringLiteral(" and ") + column + QStringLiteral(" between ? and ?");
    }
    switch (type) {
    case FieldType::Period:
        // Characters 6 and 7 of the stored date text, which are the month in a yyyy-mm-dd text,
        // are cast to a number and compared with the bound month.
        values << c.value.toInt();
        return QStringLiteral("cast(substr(入账日期, 6, 2) as integer)") + c.comparison +
               QLatin1Char('?');
    case FieldType::Date:
        values << sqlDates::toText(formatting::parseDate(c.value));
        break;
    case FieldType::Amount:
        // The amount is bound as cents(), the unit amounts are stored in, so an equality compares
        // exact whole numbers.
        values << Money::parse(c.value).value.value_or(Money()).cents();
        break;
    case FieldType::Number:
        values << formatting::parseNumber(c.value).value_or(0);
        break;
    case FieldType::Text:
        values << c.value;
        break;
    }
    return c.field + c.comparison + QLatin1Char('?');
}

// For example, 科目编码 起始于 1002 plus 借方金额 > 100 give the text (prefix test and 科目编码 between ? and ?)
// and (借方金额>?), fields 科目编码 and 借方金额, and seekFields 科目编码 only.
QueryConditions::Sql QueryConditions::sql() const {
    Sql result;
    QStringList parts;
    for (const Condition &c : m_conditions) {
        // Each part is parenthesised so the and inside a prefix part stays within its own
        // condition.
        parts << QLatin1Char('(') + sqlOf(c, result.values) + QLatin1Char(')');
        if (!result.fields.contains(c.field))
            result.fields << c.field;
        // A period condition never seeks, since its column is computed from 入账日期; an equality or a
        // prefix on any other field does.
        const bool seeks = typeOf(c.field) != FieldType::Period &&
                           (c.comparison == QStringLiteral("=") || c.comparison == kStartsWith);
        if (seeks && !result.seekFields.contains(c.field))
            result.seekFields << c.field;
    }
    result.text = parts.join(QStringLiteral(" and "));
    return result;
}
