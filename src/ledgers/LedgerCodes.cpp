// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgers/LedgerCodes.h"

#include <QStringList>
#include <array>
#include <utility>

namespace {

// The fields in the order the conditions name them.
std::array<std::pair<QString, QString>, 4> fieldsOf(const LedgerCodes &codes) {
    // Both sql and text walk the fields in this order, so the label names the fields the same way
    // the condition does.
    return {{{QStringLiteral("科目编码"), codes.account},
             {QStringLiteral("资产编码"), codes.asset},
             {QStringLiteral("主项目编码"), codes.mainProject},
             {QStringLiteral("次项目编码"), codes.secondaryProject}}};
}

} // namespace

QueryConditions::Sql LedgerCodes::sql() const {
    QueryConditions::Sql result;
    QStringList parts;
    for (const auto &[field, code] : fieldsOf(*this)) {
        if (code.isEmpty())
            continue;
        // Codes are bound as values, never spliced into the SQL; each field used is also listed in
        // fields and seekFields.
        parts << field + QStringLiteral("=?");
        result.values << code;
        result.fields << field;
        result.seekFields << field;
    }
    // With no codes the text is empty, which fill and Journal::open treat as no condition.
    result.text = parts.join(QStringLiteral(" and "));
    return result;
}

QString LedgerCodes::text() const {
    QString text;
    for (const auto &[field, code] : fieldsOf(*this)) {
        if (code.isEmpty())
            continue;
        QString quoted = code;
        // Doubling single quotes keeps the shown text a valid SQL literal: a code A'1 shows as
        // 'A''1'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        // Each field ends with " and ", so any non-empty text carries a trailing one.
        text += field + QStringLiteral("='") + quoted + QStringLiteral("' and ");
    }
    return text;
}

bool LedgerCodes::isEmpty() const {
    return account.isEmpty() && asset.isEmpty() && mainProject.isEmpty() &&
           secondaryProject.isEmpty();
}
