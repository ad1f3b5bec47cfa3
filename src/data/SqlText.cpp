// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SqlText.h"

namespace sqlText {

QString contains(const QString &column, const QString &text, QVariantList &values) {
    values << text;
    // instr gives the 1-based position of the first occurrence, or 0 when there is none.
    return QStringLiteral("instr(%1, ?) > 0").arg(column);
}

QString startsWith(const QString &column, const QString &text, QVariantList &values) {
    values << text << text;
    // The text is bound twice, once for its length and once for the comparison: for 'AB' this
    // reads substr(column, 1, 2) = 'AB'.
    return QStringLiteral("substr(%1, 1, length(?)) = ?").arg(column);
}

QString endsWith(const QString &column, const QString &text, QVariantList &values) {
    // Written so both engines read it alike: the start is never before the first character.
    values << text << text << text;
    // For 'ABCDE' and 'DE', 5 >= 2 and the start is 5 - 2 + 1 = 4, giving 'DE'.
    return QStringLiteral(
               "(length(%1) >= length(?) and substr(%1, length(%1) - length(?) + 1) = ?)")
        .arg(column);
}

QString eitherContains(const QString &first, const QString &second, const QString &text,
                       QVariantList &values) {
    // Called before the second condition is built, so the bound values follow the order of the
    // placeholders.
    const QString one = contains(first, text, values);
    return QLatin1Char('(') + one + QStringLiteral(" or ") + contains(second, text, values) +
           QLatin1Char(')');
}

} // namespace sqlText
