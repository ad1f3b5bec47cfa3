#include "login/AccountSetCreator.h"

#include "data/AccountSetTemplate.h"
#include "data/Database.h"
#include "login/AccountSetIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isFourDigitYear(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]{3}$"));
    return pattern.match(text).hasMatch();
}

int listNumber(const QString &text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? value : 0;
}

} // namespace

bool AccountSetCreator::isPlainFileName(const QString &name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    if (name.endsWith(QLatin1Char('.')) || name.toUtf8().size() > 200)
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    // Windows' device names, in any case and with any extension ("nul.db" is the device NUL):
    // books kept in a folder that a Windows machine opens need names it can open.
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|conin\\$|conout\\$|com[1-9¹²³]|lpt[1-9¹²³]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return !device.match(name).hasMatch();
}

AccountSetCreator::Result AccountSetCreator::create(const Request &request) {
    AccountSetInfo info;
    info.name = request.name.trimmed();
    info.databaseName = request.databaseName.trimmed();
    info.companyName = request.companyName.trimmed();
    const QString year = request.startYear.trimmed();
    info.startPeriod = listNumber(request.startPeriod.trimmed(), 1, 12);
    info.level1CodeLength = listNumber(request.codeLength.trimmed(), 3, 12);

    if (info.name.isEmpty() || info.databaseName.isEmpty() || info.companyName.isEmpty() ||
        info.startPeriod == 0 || year.isEmpty() || info.level1CodeLength == 0)
        return Result::Incomplete;
    if (!isFourDigitYear(year))
        return Result::BadYear;
    info.startYear = year.toInt();
    if (!isPlainFileName(info.databaseName))
        return Result::BadDatabaseName;
    if (m_index.databaseNameTaken(info.databaseName) || m_index.nameTaken(info.name))
        return Result::Duplicate;

    const QString target = m_directory.accountSetPath(info.databaseName);
    // Never overwrite a file that is not listed: it may be someone's books.
    if (QFileInfo::exists(target))
        return Result::FileExists;

    copyTemplate(target);
    try {
        m_index.add(info);
    } catch (const DatabaseError &) {
        QFile::remove(target);
        throw;
    }
    return Result::Created;
}

void AccountSetCreator::copyTemplate(const QString &target) {
    accountSetTemplate::ensure(m_directory.templatePath());
    // Copy beside the target and rename, so no half-copied account set is ever visible.
    const QString temporary = target + QStringLiteral(".tmp");
    QFile::remove(temporary);
    if (!QFile::copy(m_directory.templatePath(), temporary) || !QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("无法创建账套数据库文件 %1").arg(target));
    }
}

QString AccountSetCreator::message(Result result) {
    switch (result) {
    case Result::Created:
        return QStringLiteral("账套创建完毕");
    case Result::Incomplete:
        return QStringLiteral("未添全");
    case Result::BadYear:
        return QStringLiteral("启用年份必须是四位数字的年份, 例如 2026");
    case Result::BadDatabaseName:
        return QStringLiteral("数据库名称只能是普通的文件名, 不能含有 \\ / : * ? \" < > | 等字符, "
                              "也不能是 \".\" 或 \"..\"");
    case Result::Duplicate:
        return QStringLiteral("账套或数据库名称重复");
    case Result::FileExists:
        return QStringLiteral("数据目录中已有同名的数据库文件, 为免覆盖其中的数据, "
                              "请换一个数据库名称");
    }
    return {};
}
