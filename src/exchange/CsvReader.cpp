// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CsvReader.h"

#include "exchange/ReadErrors.h"
#include "exchange/SheetCollector.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QStringDecoder>
#include <climits>
#include <functional>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
// A line longer than this is no row of a table: a binary or endless file.
constexpr qint64 kMaxLineBytes = 16 * 1024 * 1024;

enum class Encoding { Utf8, Gb18030, Utf16LE, Utf16BE };

struct Detected {
    Encoding encoding = Encoding::Utf8;
    int byteOrderMark = 0; // bytes to skip
    bool guessed = true;   // no byte-order mark named it
};

// A byte-order mark names the encoding. Without one a file is UTF-8 when every line is valid
// UTF-8, otherwise GB18030, which is what Excel on Chinese Windows writes by default.
Detected fromByteOrderMark(const QByteArray &head) {
    if (head.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, 3, false};
    if (head.startsWith("\xFF\xFE"))
        return {Encoding::Utf16LE, 2, false};
    if (head.startsWith("\xFE\xFF"))
        return {Encoding::Utf16BE, 2, false};
    return {};
}

const char *encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Gb18030:
        return "GB18030";
    case Encoding::Utf16LE:
        return "UTF-16LE";
    case Encoding::Utf16BE:
        return "UTF-16BE";
    case Encoding::Utf8:
        break;
    }
    return "UTF-8";
}

// A file read as UTF-8 because it had no byte-order mark turned out not to be UTF-8.
struct NotUtf8 {
    int row;
};

// Splits CSV text into cells and rows as it arrives; the text may come in pieces.
class CsvParser {
public:
    // cell: a cell of the current row, by column; rowEnd: false when no more rows are wanted.
    CsvParser(std::function<void(int column, const QString &text)> cell,
              std::function<bool()> rowEnd, int maxCellChars = INT_MAX)
        : m_cellDone(std::move(cell)), m_rowDone(std::move(rowEnd)), m_maxCellChars(maxCellChars) {}

    // Rows ended so far: the current row counts from 0.
    int row() const { return m_row; }

    // False once no more rows are wanted.
    bool feed(const QString &text) {
        for (const QChar c : text) {
            if (m_afterCarriageReturn) {
                m_afterCarriageReturn = false;
                if (c == QLatin1Char('\n'))
                    continue;
            }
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
        checkCellLength(); // a quoted cell may run on over many lines
        return true;
    }

    // The last row, when the text does not end with a line break.
    void finish() {
        if (!m_cell.isEmpty() || m_column > 0)
            endRow();
    }

private:
    void checkCellLength() const {
        if (m_cell.size() > m_maxCellChars)
            throw ReadFailure{readErrors::cellTooLong(m_row + 1, m_maxCellChars)};
    }
    void endCell() {
        checkCellLength();
        m_cellDone(m_column++, m_cell);
        m_cell.clear();
    }
    bool endRow() {
        endCell();
        m_column = 0;
        ++m_row;
        return m_rowDone();
    }

    std::function<void(int, const QString &)> m_cellDone;
    std::function<bool()> m_rowDone;
    int m_maxCellChars;
    QString m_cell;
    int m_column = 0;
    int m_row = 0;
    bool m_quoted = false;
    bool m_quoteSeen = false;
    bool m_afterCarriageReturn = false;
};

// Cuts a file's bytes into lines, each ending with its line feed, and decodes each line
// whole: a byte sequence that is no text in the encoding is pinned to its row and refused,
// never turned into U+FFFD. Memory stays within one chunk and one line.
class LineReader {
public:
    LineReader(QIODevice &file, const Detected &detected, const SheetReadLimits &limits)
        : m_file(file), m_detected(detected), m_limits(limits),
          m_unit(detected.encoding == Encoding::Utf16LE || detected.encoding == Encoding::Utf16BE
                     ? 2
                     : 1),
          m_decoder(encodingName(detected.encoding), QStringDecoder::Flag::Stateless) {}

    // Hands each line's text to the parser until it wants no more or the file ends.
    void run(CsvParser &parser, SheetCollector &collector) {
        if (!m_decoder.isValid())
            throw ReadFailure{QStringLiteral("本程序无法读取 %1 编码的文件")
                                  .arg(QString::fromLatin1(encodingName(m_detected.encoding)))};
        m_file.read(m_detected.byteOrderMark);
        qint64 done = m_detected.byteOrderMark;
        QByteArray carry; // an odd byte of a UTF-16 unit split between reads
        while (true) {
            QByteArray chunk = carry + m_file.read(kChunkBytes);
            carry.clear();
            if (chunk.isEmpty())
                break;
            done += chunk.size();
            if (done > m_limits.maxFileBytes)
                throw ReadFailure{readErrors::tooLarge()};
            if (chunk.size() % m_unit != 0) {
                carry = chunk.right(1);
                chunk.chop(1);
            }
            const qsizetype nul = firstNul(chunk);
            if (!feedLines(nul < 0 ? chunk : chunk.left(nul), parser))
                return;
            if (nul >= 0)
                throw ReadFailure{readErrors::notText(parser.row() + 1)};
            if (m_line.size() > kMaxLineBytes)
                throw ReadFailure{readErrors::lineTooLong(parser.row() + 1)};
            collector.progress(done);
        }
        if (!m_line.isEmpty() && !decodeLine(parser))
            return;
        parser.finish();
    }

private:
    // False once the parser wants no more rows.
    bool feedLines(const QByteArray &bytes, CsvParser &parser) {
        qsizetype start = 0;
        while (start < bytes.size()) {
            const qsizetype end = lineEnd(bytes, start);
            if (end < 0) {
                m_line.append(bytes.constData() + start, bytes.size() - start);
                return true;
            }
            m_line.append(bytes.constData() + start, end - start);
            start = end;
            if (!decodeLine(parser))
                return false;
        }
        return true;
    }

    bool decodeLine(CsvParser &parser) {
        const QString text = m_decoder.decode(m_line);
        m_line.clear();
        if (m_decoder.hasError() || !QStringView(text).isValidUtf16()) {
            if (m_detected.guessed)
                throw NotUtf8{parser.row() + 1};
            throw ReadFailure{readErrors::undecodable(parser.row() + 1)};
        }
        return parser.feed(text);
    }

    // Just past the next line feed from start, or -1. A line feed byte is never part of a
    // UTF-8 or GB18030 multi-byte character; in UTF-16 it is a whole unit.
    qsizetype lineEnd(const QByteArray &bytes, qsizetype start) const {
        if (m_unit == 1) {
            const qsizetype at = bytes.indexOf('\n', start);
            return at < 0 ? -1 : at + 1;
        }
        const bool big = m_detected.encoding == Encoding::Utf16BE;
        for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
            if (bytes[big ? i + 1 : i] == '\n' && bytes[big ? i : i + 1] == '\0')
                return i + 2;
        }
        return -1;
    }

    // The first NUL character: no text file holds one.
    qsizetype firstNul(const QByteArray &bytes) const {
        if (m_unit == 1)
            return bytes.indexOf('\0');
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                return i;
        }
        return -1;
    }

    QIODevice &m_file;
    Detected m_detected;
    const SheetReadLimits &m_limits;
    int m_unit;
    QStringDecoder m_decoder;
    QByteArray m_line;
};

Sheet readAs(QIODevice &file, const Detected &detected, const SheetRequest &request,
             const SheetReadLimits &limits, qint64 total) {
    SheetCollector collector(request, limits, total);
    bool open = false;
    int row = 0;
    CsvParser parser(
        [&](int column, const QString &text) {
            if (column == 0)
                open = collector.startRow(row);
            if (open)
                collector.add(row, collector.slotOf(column), text);
        },
        [&] {
            ++row;
            return open && collector.endRow();
        },
        limits.maxCellChars);
    LineReader(file, detected, limits).run(parser, collector);
    return collector.takeSheet();
}

} // namespace

SheetReadResult CsvReader::read(const QString &path, const SheetRequest &request) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SheetReadResult::failure(readErrors::cannotOpen(path));
    const SheetReadLimits limits;
    if (file.size() > limits.maxFileBytes)
        return SheetReadResult::failure(readErrors::tooLarge());
    return SheetReadResult::guarded([&] {
        const Detected detected = fromByteOrderMark(file.peek(3));
        try {
            return readAs(file, detected, request, limits, file.size());
        } catch (const NotUtf8 &notUtf8) {
            // Read again from the start: the rows taken so far may hold misread texts.
            if (!file.seek(0))
                throw ReadFailure{readErrors::undecodable(notUtf8.row)};
            return readAs(file, {Encoding::Gb18030, 0, false}, request, limits, file.size());
        }
    });
}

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
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return read(path, request);
    return WorkbookReader::read(path, request);
}
