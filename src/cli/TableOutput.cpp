// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TableOutput.h"

#include "data/Formatting.h"
#include "exchange/NumberTitles.h"
#include "exchange/XlsxWriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

// Column widths are measured with formatting::byteLength, not by counting characters.
int TableOutput::displayWidth(const QString &text) {
    return formatting::byteLength(text);
}

QString TableOutput::csvLine(const QStringList &cells) {
    QStringList quoted;
    for (const QString &cell : cells) {
        // Only cells containing a comma, a quote or an LF are quoted, with their quotes doubled:
        // a"b,c becomes "a""b,c".
        if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
            cell.contains(QLatin1Char('\n'))) {
            QString escaped = cell;
            escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            quoted << QLatin1Char('"') + escaped + QLatin1Char('"');
        } else {
            quoted << cell;
        }
    }
    return quoted.join(QLatin1Char(','));
}

std::optional<TableOutput::Format> TableOutput::formatOfFile(const QString &path) {
    // The suffix is lowercased, so .XLSX matches; any other suffix gives nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("xlsx"))
        return Format::Xlsx;
    if (suffix == QStringLiteral("csv"))
        return Format::Csv;
    return std::nullopt;
}

void TableOutput::writeCsv(QTextStream &out, const QStringList &headers,
                           const QList<QStringList> &rows) {
    out << csvLine(headers) << '\n';
    for (const QStringList &row : rows)
        out << csvLine(row) << '\n';
}

// A path overrides format, and any suffix other than xlsx is written as CSV. The result is an
// error text, or empty on success.
QString TableOutput::write(QTextStream &out, const QString &title, const QStringList &headers,
                           const QList<QStringList> &rows, Format format, const QString &path) {
    if (!path.isEmpty()) {
        if (formatOfFile(path) == Format::Xlsx) {
            Sheet sheet;
            sheet.title = title;
            sheet.addRow(headers);
            for (const QStringList &row : rows)
                sheet.addRow(row);
            sheet.setNumberColumns(numberTitles());
            return XlsxWriter::write(sheet, path);
        }
        // QSaveFile only replaces the target on commit(), so a failed write leaves an existing
        // file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("无法写入文件 %1").arg(path);
        QTextStream stream(&file);
        // The byte-order mark makes Excel read the Chinese texts as UTF-8.
        stream.setGenerateByteOrderMark(true);
        writeCsv(stream, headers, rows);
        stream.flush();
        return file.commit() ? QString() : QStringLiteral("无法写入文件 %1").arg(path);
    }
    if (format == Format::Csv) {
        writeCsv(out, headers, rows);
        return {};
    }
    // Widths come from the headers and the cells under them; cells beyond the header count are
    // neither measured nor printed.
    QList<int> widths;
    for (const QString &h : headers)
        widths << displayWidth(h);
    for (const QStringList &row : rows) {
        for (int c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
    auto line = [&](const QStringList &cells) {
        QString text;
        for (int c = 0; c < widths.size(); ++c) {
            const QString cell = c < cells.size() ? cells[c] : QString();
            // Each cell is padded to its column's width plus two spaces: a cell of width 2 in a
            // column of width 4 is followed by 4 spaces.
            text += cell + QString(widths[c] - displayWidth(cell) + 2, QLatin1Char(' '));
        }
        // Only the trailing blanks go: a row whose first cell is empty keeps its columns.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        out << text << '\n';
    };
    line(headers);
    for (const QStringList &row : rows)
        line(row);
    return {};
}
