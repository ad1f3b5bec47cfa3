#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// Prints report rows as an aligned table, as CSV, or writes the sheet a window would export.
class TableOutput {
public:
    enum class Format { Table, Csv };

    // Empty on success, otherwise the reason.
    static QString write(QTextStream &out, const QString &title, const QStringList &headers,
                         const QList<QStringList> &rows, Format format, const QString &xlsxPath);
    static QString csvLine(const QStringList &cells);
    // Width on a terminal: Chinese characters take two columns.
    static int displayWidth(const QString &text);
};
