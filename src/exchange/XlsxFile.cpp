// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsxFile.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace xlsxFile {

// Buffered stderr text is flushed first so it still reaches the terminal. Descriptor 2 is pointed
// at the null device only when both saving it and opening the null device worked; otherwise stderr
// stays as it was.
QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
#ifdef Q_OS_WIN
    m_saved = _dup(2);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (m_saved >= 0 && nowhere >= 0)
        _dup2(nowhere, 2);
    if (nowhere >= 0)
        _close(nowhere);
#else
    m_saved = dup(2);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (m_saved >= 0 && nowhere >= 0)
        dup2(nowhere, 2);
    // Descriptor 2 now holds its own copy, so the null device's descriptor is closed at once.
    if (nowhere >= 0)
        close(nowhere);
#endif
}

QuietStandardError::~QuietStandardError() {
    // This flush comes before restoring, so library text still buffered goes to the null device
    // and not to the terminal.
    std::fflush(stderr);
    // When saving failed, nothing was redirected, so there is nothing to restore.
    if (m_saved < 0)
        return;
#ifdef Q_OS_WIN
    _dup2(m_saved, 2);
    _close(m_saved);
#else
    dup2(m_saved, 2);
    close(m_saved);
#endif
}

QString finish(lxw_workbook *workbook, lxw_error error, const QString &temporary,
               const QString &path) {
    lxw_error closed = LXW_NO_ERROR;
    {
        // Quieting covers workbook_close alone. Its result is kept apart, so a writing failure
        // takes precedence over a closing one.
        const QuietStandardError quiet;
        closed = workbook_close(workbook);
    }
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(temporary);
        if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE)
            return QStringLiteral(
                       "导出失败: 无法写入文件 %1，请检查文件夹是否可写、文件是否正被其他程序打开")
                .arg(path);
        return QStringLiteral("导出失败: %1").arg(QString::fromUtf8(lxw_strerror(error)));
    }
    std::error_code moved;
    // The error_code overload reports a failed move instead of throwing. The temporary file is
    // then removed and the returned text names the target path.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), moved);
    if (moved) {
        QFile::remove(temporary);
        return QStringLiteral("导出失败: 无法写入文件 %1，文件可能正被其他程序打开").arg(path);
    }
    return {};
}

} // namespace xlsxFile
