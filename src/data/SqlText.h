// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>

// Text matching in SQL, exact and case-sensitive like every text comparison of the books
// (SQLite's LIKE would ignore the case of ASCII letters and read % and _ as wildcards). Each
// function returns a condition on the column and appends its bound values; no character of
// the searched text is special and the statement's shape never depends on it.
namespace sqlText {

QString contains(const QString &column, const QString &text, QVariantList &values);
QString startsWith(const QString &column, const QString &text, QVariantList &values);
QString endsWith(const QString &column, const QString &text, QVariantList &values);
// "code or name contains the text", the searches of the list windows.
QString eitherContains(const QString &first, const QString &second, const QString &text,
                       QVariantList &values);

} // namespace sqlText
