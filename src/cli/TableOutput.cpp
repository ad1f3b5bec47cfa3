#include "cli/TableOutput.h"

#include "exchange/XlsxWriter.h"
#include "ui/Formatting.h"

#include <QTextStream>

int TableOutput::displayWidth(const QString &text) {
    return formatting::byteLength(text);
}

QString TableOutput::csvLine(const QStringList &cells) {
    QStringList quoted;
    for (const QString &cell : cells) {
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

QString TableOutput::write(QTextStream &out, const QString &title, const QStringList &headers,
                           const QList<QStringList> &rows, Format format, const QString &xlsxPath) {
    if (!xlsxPath.isEmpty()) {
        Sheet sheet;
        sheet.title = title;
        sheet.addRow(headers);
        for (const QStringList &row : rows)
            sheet.addRow(row);
        return XlsxWriter::write(sheet, xlsxPath);
    }
    if (format == Format::Csv) {
        out << csvLine(headers) << '\n';
        for (const QStringList &row : rows)
            out << csvLine(row) << '\n';
        return {};
    }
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
            text += cell + QString(widths[c] - displayWidth(cell) + 2, QLatin1Char(' '));
        }
        out << text.trimmed() << '\n';
    };
    line(headers);
    for (const QStringList &row : rows)
        line(row);
    return {};
}
