/*
 * Splits CSV text into cells and rows with a callback-driven parser that keeps its quoting and
 * line-break state between calls, so a file can be fed to it in 64 KiB pieces. read() connects the
 * parser's cell and row callbacks to a SheetCollector, which decides which rows and columns are
 * kept and can stop the read early. parse() keeps every cell of text already in memory. readAny()
 * chooses between this reader and the workbook reader by the file's extension.
 */
#include "cli/CsvReader.h"

#include "exchange/ReadErrors.h"
#include "exchange/SheetCollector.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QTextStream>
#include <functional>

namespace {

// Splits CSV text into cells and rows as it arrives; the text may come in pieces.
class CsvParser {
public:
    // cell: a cell of the current row, by column; rowEnd: false when no more rows are wanted.
    CsvParser(std::function<void(int column, const QString &text)> cell,
              std::function<bool()> rowEnd)
        : m_cellDone(std::move(cell)), m_rowDone(std::move(rowEnd)) {}

    // False once no more rows are wanted.
    bool feed(const QString &text) {
        // State carries over between calls, so a doubled quote or a CR LF pair split across two
        // pieces is still read correctly.
        for (const QChar c : text) {
            // The CR has already ended the row, so an LF right after it is dropped: CR LF gives
            // one row, not a row followed by an empty one.
            if (m_afterCarriageReturn) {
                m_afterCarriageReturn = false;
                if (c == QLatin1Char('\n'))
                    continue;
            }
            // A quote inside quotes is only understood at the next character. A second quote adds
            // a literal quote; anything else closes the quoted part, and that character is then
            // handled below as unquoted text. For example "a""b" gives a"b.
            if (m_quoteSeen) {
                m_quoteSeen = false;
                if (c == QLatin1Char('"')) {
                    m_cell += c; // a doubled quote inside quotes
                    continue;
                }
                m_quoted = false;
            }
            if (m_quoted) {
                if (c == QLatin1Char('"'))
                    m_quoteSeen = true;
                else
                    m_cell += c;
            } else if (c == QLatin1Char('"')) {
                // A quote outside quotes opens quoting even in the middle of a cell, so x"y,z"
                // gives the single cell xy,z.
                m_quoted = true;
            } else if (c == QLatin1Char(',')) {
                endCell();
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                m_afterCarriageReturn = c == QLatin1Char('\r');
                if (!endRow())
                    return false;
            } else {
                m_cell += c;
            }
        }
        return true;
    }

    // The last row, when the text does not end with a line break.
    void finish() {
        // Text that ends with a line break leaves the cell empty and the column at 0, so no extra
        // empty row is added.
        if (!m_cell.isEmpty() || m_column > 0)
            endRow();
    }

private:
    void endCell() {
        m_cellDone(m_column++, m_cell);
        m_cell.clear();
    }
    // A row's last cell is reported here, so a blank line still reports one empty cell at column
    // 0.
    bool endRow() {
        endCell();
        m_column = 0;
        return m_rowDone();
    }

    std::function<void(int, const QString &)> m_cellDone;
    std::function<bool()> m_rowDone;
    QString m_cell;
    int m_column = 0;
    bool m_quoted = false;
    bool m_quoteSeen = false;
    bool m_afterCarriageReturn = false;
};

} // namespace

SheetReadResult CsvReader::read(const QString &path, const SheetRequest &request) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    SheetCollector collector(request, SheetReadLimits(), file.size());
    int row = 0;
    bool open = false;
    CsvParser parser(
        [&](int column, const QString &text) {
            // The collector decides at each row's first cell whether it takes the row, and open
            // then gates that row's other cells.
            if (column == 0)
                open = collector.startRow(row);
            if (open)
                collector.add(row, collector.slotOf(column), text);
        },
        [&] {
            // row counts every row that is read, whether or not it is kept.
            ++row;
            // A row the collector did not start, or an endRow() that returns false, stops the
            // parser at this row.
            return open && collector.endRow();
        });
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8); // a byte-order mark is skipped
    return SheetReadResult::guarded([&] {
        bool more = true;
        while (more && !in.atEnd()) {
            more = parser.feed(in.read(64 * 1024));
            collector.progress(file.pos());
        }
        // finish() only runs when the read was not stopped, so a stopped read adds no trailing
        // row.
        if (more)
            parser.finish();
        return collector.takeSheet();
    });
}

// The parse has no request: the row callback always returns true, so every row and cell is kept.
Sheet CsvReader::parse(const QString &text) {
    Sheet sheet;
    QStringList row;
    CsvParser parser([&](int, const QString &cell) { row << cell; },
                     [&] {
                         sheet.addRow(row);
                         row.clear();
                         return true;
                     });
    parser.feed(text);
    parser.finish();
    return sheet;
}

SheetReadResult CsvReader::readAny(const QString &path, const SheetRequest &request) {
    // The extension test ignores case, so .CSV also counts as a CSV file.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return read(path, request);
    return WorkbookReader::read(path, request);
}
