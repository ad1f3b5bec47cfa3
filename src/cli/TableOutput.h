// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

// Prints report rows as an aligned table or as CSV, or writes them to a file: the workbook a
// window would export (.xlsx) or CSV (.csv).
class TableOutput {
public:
    enum class Format { Table, Csv, Xlsx };

    // Empty on success, otherwise the reason. With a path the rows go to that file in the
    // format its extension names; otherwise to out in the given format.
    static QString write(QTextStream &out, const QString &title, const QStringList &headers,
                         const QList<QStringList> &rows, Format format, const QString &path);
    // The format a file name asks for by its extension (.xlsx or .csv); nullopt for others.
    static std::optional<Format> formatOfFile(const QString &path);
    static QString csvLine(const QStringList &cells);
    // Width on a terminal: Chinese characters take two columns.
    static int displayWidth(const QString &text);

private:
    static void writeCsv(QTextStream &out, const QStringList &headers,
                         const QList<QStringList> &rows);
};
