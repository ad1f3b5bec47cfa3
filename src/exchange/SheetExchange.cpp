// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/SheetExchange.h"

#include "exchange/WorkbookReader.h"
#include "ui/BusyCursor.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

QString SheetExchange::defaultFileName(const QString &title) {
    // Backslash, slash, colon, *, ?, double quote, <, >, | and control characters 0x00–0x1F each
    // become "_". For example, "A/B:C" gives "A_B_C.xlsx".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = title.trimmed();
    name.replace(forbidden, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("导出");
    return name + QStringLiteral(".xlsx");
}

bool SheetExchange::exportSheet(const Sheet &sheet, const XlsxWriter::Progress &progress) {
    QString path = m_dialogs.saveFileName(QStringLiteral("导出Excel"), defaultFileName(sheet.title),
                                          QStringLiteral("Excel文件 (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // ".xlsx" is added only when the name has no suffix at all; any other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    QString error;
    {
        // The busy cursor lasts only for the write, so it is back to normal before any message box
        // appears.
        BusyCursor busy;
        error = XlsxWriter::write(sheet, path, progress);
    }
    if (!error.isEmpty()) {
        m_messages.warning(error, QStringLiteral("系统消息"));
        return false;
    }
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // The offer to open the file comes only after a successful write. If no program can open it,
    // the operator is warned, but the export still returns true.
    if (m_messages.question(QStringLiteral("已导出到:\n%1\n\n是否现在用关联的程序打开?").arg(shown),
                            QStringLiteral("系统消息")) &&
        !m_dialogs.openWithAssociatedProgram(path)) {
        m_messages.warning(
            QStringLiteral("没有找到能打开此文件的程序。文件已保存在:\n%1").arg(shown),
            QStringLiteral("系统消息"));
    }
    return true;
}

std::optional<GridImport::Result> SheetExchange::importGrid(int lastColumn, GridImport::Mode mode,
                                                            const ReadProgress &progress) {
    const QString path = m_dialogs.openFileName(
        QStringLiteral("导入Excel"), QStringLiteral("Excel文件 (*.xlsx *.xls);;所有文件 (*)"));
    if (path.isEmpty())
        return std::nullopt;
    SheetRequest request = SheetRequest::firstColumns(lastColumn, true);
    request.progress = progress;
    SheetReadResult read;
    {
        BusyCursor busy;
        read = WorkbookReader::read(path, request);
    }
    // A cancelled read ends the import with no message.
    if (read.cancelled)
        return std::nullopt;
    if (!read.sheet) {
        m_messages.warning(read.error, QStringLiteral("系统消息"));
        return std::nullopt;
    }
    // The whole sheet is checked before any grid row is built, so a single bad cell stops the
    // whole import.
    const QString badText = GridImport::controlCharacterProblem(*read.sheet);
    if (!badText.isEmpty()) {
        m_messages.warning(badText + QStringLiteral("，没有导入任何数据"),
                           QStringLiteral("系统消息"));
        return std::nullopt;
    }
    auto result = GridImport::fromSheet(*read.sheet, lastColumn, mode);
    // fromSheet also returns nullopt when lastColumn is below 1, and that case shows this same
    // message.
    if (!result)
        m_messages.info(QStringLiteral("工作表的第一行是空的，没有导入任何数据"),
                        QStringLiteral("系统消息"));
    return result;
}
