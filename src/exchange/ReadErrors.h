#pragma once

#include <QString>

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
inline QString noWorksheet() {
    return QStringLiteral("工作簿中没有工作表");
}

} // namespace readErrors
