// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxWriter.h"

#include "exchange/XlsxFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxTextLength = 32767;
// A double holds 15 significant decimal digits exactly; longer digit strings (bank
// accounts, long codes) stay text.
constexpr int kMaxSignificantDigits = 15;

// Number formats shared by all cells of the workbook, by separators and decimals.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook *workbook) : m_workbook(workbook) {}

    lxw_format *format(const XlsxWriter::Number &number) {
        if (!number.grouped && number.decimals == 0)
            return nullptr; // General shows an integer as typed
        const int key = number.decimals * 2 + (number.grouped ? 1 : 0);
        if (lxw_format *known = m_formats.value(key))
            return known;
        QString code = number.grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (number.decimals > 0)
            code += QLatin1Char('.') + QString(number.decimals, QLatin1Char('0'));
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_num_format(format, code.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<int, lxw_format *> m_formats; // owned by the workbook
};

// XML cannot carry most control characters, and a reader turns "\r\n" into "\n": Excel
// writes them as "_x000D_", and a literal "_x0041_" with its underscore escaped as "_x005F_".
QString escapedText(const QString &text) {
    static const QRegularExpression looksEscaped(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString out = text.left(kMaxTextLength);
    out.replace(looksEscaped, QStringLiteral("_x005F_"));
    for (int i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n') {
            const QString hex = QString::number(int(c), 16).toUpper();
            const QString code =
                QStringLiteral("_x%1_").arg(hex.rightJustified(4, QLatin1Char('0')));
            out.replace(i, 1, code);
            i += int(code.size()) - 1;
        }
    }
    return out;
}

} // namespace

QString XlsxWriter::sheetName(const QString &title) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    name.replace(forbidden, QStringLiteral("_"));
    name = name.left(31);
    // Excel refuses a name that begins or ends with an apostrophe.
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet1");
    return name;
}

std::optional<XlsxWriter::Number> XlsxWriter::numberIn(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^-?(?:[1-9]\\d{0,2}(?:,\\d{3})+|[1-9]\\d*|0)(?:\\.(\\d+))?$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = text;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // "-0" shows a sign a number cannot keep.
    if (value == 0 && text.startsWith(QLatin1Char('-')))
        return std::nullopt;
    QString significant = digits;
    significant.remove(QLatin1Char('-'));
    significant.remove(QLatin1Char('.'));
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.size() > kMaxSignificantDigits)
        return std::nullopt;
    Number number;
    number.value = value;
    number.decimals = int(match.captured(1).size());
    number.grouped = text.contains(QLatin1Char(','));
    return number;
}

QString XlsxWriter::write(const Sheet &sheet, const QString &path, const Progress &progress) {
    if (sheet.rowCount() > kMaxRows)
        return QStringLiteral("导出失败: 行数超过Excel的上限 %1 行").arg(kMaxRows);
    const QString temporary = path + QStringLiteral(".~tmp");
    QFile::remove(temporary);

    lxw_workbook_options options = {};
    // Rows go out as they are written: a million-line ledger needs no million-line buffer.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *worksheet = nullptr;
    {
        const xlsxFile::QuietStandardError quiet;
        workbook = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
        if (workbook) {
            worksheet =
                workbook_add_worksheet(workbook, sheetName(sheet.title).toUtf8().constData());
            if (!worksheet)
                worksheet = workbook_add_worksheet(workbook, nullptr);
        }
    }
    if (!workbook)
        return QStringLiteral("导出失败: 无法创建文件 %1").arg(path);
    if (!worksheet) {
        // Rows go through a temporary file of the library's; without one nothing is written.
        const xlsxFile::QuietStandardError quiet;
        workbook_close(workbook);
        QFile::remove(temporary);
        return QStringLiteral("导出失败: 无法创建临时文件, 请检查临时文件夹是否可写");
    }

    NumberFormats formats(workbook);
    lxw_error error = LXW_NO_ERROR;
    const int total = sheet.rowCount();
    for (int r = 0; r < total && error == LXW_NO_ERROR; ++r) {
        const QStringList &cells = sheet.rows.at(r);
        const int columns = std::min(int(cells.size()), kMaxColumns);
        for (int c = 0; c < columns && error == LXW_NO_ERROR; ++c) {
            const QString &text = cells.at(c);
            if (text.isEmpty())
                continue;
            const auto number =
                sheet.columnKind(c) == ColumnKind::Number ? numberIn(text) : std::nullopt;
            if (number) {
                error = worksheet_write_number(worksheet, lxw_row_t(r), lxw_col_t(c), number->value,
                                               formats.format(*number));
            } else {
                error = worksheet_write_string(worksheet, lxw_row_t(r), lxw_col_t(c),
                                               escapedText(text).toUtf8().constData(), nullptr);
            }
        }
        if (progress && (r % 1000 == 999 || r + 1 == total))
            progress(r + 1, total);
    }
    return xlsxFile::finish(workbook, error, temporary, path);
}
