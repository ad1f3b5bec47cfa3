#include "login/OperatingManual.h"

#include <QDir>
#include <QFileInfo>

OperatingManual::OperatingManual(const QString &programDirectory)
    : m_path(QDir(programDirectory).absoluteFilePath(fileName())) {}

QString OperatingManual::fileName() {
    return QStringLiteral("操作手册.html");
}

OperatingManual::Result
OperatingManual::open(const std::function<bool(const QUrl &)> &openDocument) const {
    if (!QFileInfo(m_path).isFile())
        return Result::Missing;
    return openDocument(QUrl::fromLocalFile(m_path)) ? Result::Opened : Result::NotOpened;
}

QString OperatingManual::message(Result result) const {
    const QString where = QDir::toNativeSeparators(m_path);
    switch (result) {
    case Result::Opened:
        return {};
    case Result::Missing:
        return QStringLiteral("找不到操作手册. 它应在程序所在的文件夹中:\n%1").arg(where);
    case Result::NotOpened:
        return QStringLiteral("没有能打开操作手册的程序. 请用浏览器打开这个文件:\n%1").arg(where);
    }
    return {};
}
