// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a workbook could not be read, worded for the operator; thrown inside the readers and
// turned into a SheetReadResult at their edge.
struct ReadFailure {
    QString reason;
};

// The operator stopped a read through its progress callback.
struct ReadCancelled {};

// The reasons a workbook cannot be read, as the operator reads them.
namespace readErrors {

inline QString cannotOpen(const QString &path) {
    return QStringLiteral("无法打开文件 %1").arg(path);
}
inline QString notWorkbook() {
    return QStringLiteral("所选文件不是Excel工作簿(.xlsx或.xls)，无法导入");
}
inline QString damaged() {
    return QStringLiteral("文件已损坏或格式不对，无法读取");
}
inline QString encrypted() {
    return QStringLiteral("文件设有密码保护，无法读取。请在Excel中取消密码并另存后再导入");
}
inline QString tooLarge() {
    return QStringLiteral("文件过大，无法导入");
}
// A workbook that unpacks to more than the readers take (a zip bomb, or simply too much).
inline QString unpackedTooLarge(qint64 limitBytes) {
    constexpr qint64 mb = 1024 * 1024;
    const QString size = limitBytes >= mb ? QStringLiteral("%1 MB").arg(limitBytes / mb)
                                          : QStringLiteral("%1 KB").arg((limitBytes + 1023) / 1024);
    return QStringLiteral("文件解压后超过 %1，文件过大，无法导入").arg(size);
}
// What a text file (CSV) holds that no sheet can; rows count from 1, as the operator sees them.
inline QString notText(int row) {
    return QStringLiteral("第%1行含有空字符(NUL)，这不是文本文件，无法导入").arg(row);
}
inline QString undecodable(int row) {
    return QStringLiteral("第%1行的文字既不是 UTF-8 也不是 GB18030 (GBK) 编码，无法导入").arg(row);
}
inline QString cellTooLong(int row, int limit) {
    return QStringLiteral("第%1行有超过 %2 个字符的单元格，无法导入").arg(row).arg(limit);
}
inline QString lineTooLong(int row) {
    return QStringLiteral("第%1行过长，文件不是可导入的表格，无法导入").arg(row);
}

inline QString noWorksheet() {
    return QStringLiteral("工作簿中没有工作表");
}

// Column letters as Excel shows them: 0 → "A", 25 → "Z", 26 → "AA".
inline QString columnName(int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}
// A formula whose value the file does not hold; row and column count from 0.
inline QString formulaCell(int row, int column) {
    return QStringLiteral("第%1行 %2 列是公式,请另存为数值或 .xlsx")
        .arg(row + 1)
        .arg(columnName(column));
}

} // namespace readErrors
