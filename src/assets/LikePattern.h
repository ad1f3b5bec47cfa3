#pragma once

#include <QString>

// A LIKE pattern for "contains the text": % and _ typed by the operator are searched for
// literally (the statement adds escape '\').
inline QString containsPattern(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}
