// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/AccountSetCreator.h"

#include "data/AccountSetTemplate.h"
#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PrivateFile.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "login/AccountSetIndex.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

namespace {

// Accepts exactly four digits with no leading zero, so 1000 to 9999 pass while "0999", "26" and
// "20260" fail; the caller trims the text first.
bool isFourDigitYear(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[1-9][0-9]{3}$"));
    return pattern.match(text).hasMatch();
}

// Returns 0 both for text that is not a whole number and for a number outside low..high, so 0
// means "not given". This works because every range used here starts at 1 or more: "13" for a
// month gives 0, as does "abc".
int listNumber(const QString &text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? value : 0;
}

} // namespace

bool AccountSetCreator::isPlainFileName(const QString &name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    // The length limit counts UTF-8 bytes, not characters: 67 Chinese characters take 201 bytes
    // and are refused.
    if (name.endsWith(QLatin1Char('.')) || name.toUtf8().size() > 200)
        return false;
    // Control characters and the nine characters Windows forbids in file names.
    for (QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    }
    // Windows' device names, in any case and with any extension ("nul.db" is the device NUL):
    // books kept in a folder that a Windows machine opens need names it can open.
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|conin\\$|conout\\$|com[1-9¹²³]|lpt[1-9¹²³]) *(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern also allows spaces before an extension, so "nul .txt" and "COM1.db" are refused,
    // while "nullx" and "console" pass.
    return !device.match(name).hasMatch();
}

// Fills info field by field and returns the first refusal, or nullopt when the request can be
// created; on a refusal info is left partly filled.
std::optional<AccountSetCreator::Result>
AccountSetCreator::checkRequest(const Request &request, AccountSetInfo &info) const {
    info.name = request.name.trimmed();
    info.databaseName = request.databaseName.trimmed();
    info.companyName = request.companyName.trimmed();
    const QString year = request.startYear.trimmed();
    // A month outside 1..12 or a code length outside 3..12 becomes 0 and is reported below as
    // Incomplete, not as its own error: a start period of "13" gives Incomplete.
    info.startPeriod = listNumber(request.startPeriod.trimmed(), 1, 12);
    info.level1CodeLength = listNumber(request.codeLength.trimmed(), 3, 12);
    if (info.name.isEmpty() || info.databaseName.isEmpty() || info.companyName.isEmpty() ||
        info.startPeriod == 0 || year.isEmpty() || info.level1CodeLength == 0)
        return Result::Incomplete;
    // A blank year was already counted as Incomplete, so only a year that was typed can be
    // BadYear.
    if (!isFourDigitYear(year))
        return Result::BadYear;
    info.startYear = year.toInt();
    if (!isPlainFileName(info.databaseName))
        return Result::BadDatabaseName;
    return std::nullopt;
}

AccountSetCreator::Result AccountSetCreator::create(const Request &request, const Fill &fill,
                                                    bool replaceLeftover) {
    AccountSetInfo info;
    if (const auto refused = checkRequest(request, info))
        return *refused;
    // A first check before the file is built, so a duplicate is refused cheaply; it is repeated
    // under the transaction below.
    if (m_index.databaseNameTaken(info.databaseName) || m_index.nameTaken(info.name))
        return Result::Duplicate;
    const QString target = m_directory.accountSetPath(info.databaseName);
    // Never overwrite a file that is not listed unless it is our own left-over and the
    // operator agreed: it may be someone's books.
    if (QFileInfo::exists(target)) {
        // A file that exists but is not a leftover is never replaced, whatever replaceLeftover
        // says.
        if (!isLeftover(target))
            return Result::FileExists;
        if (!replaceLeftover)
            return Result::LeftoverFile;
    }

    // buildFile removes its own temporary file when it fails, so nothing is left here if it
    // throws.
    const QString built = buildFile(target, info, m_origin, fill);
    try {
        Transaction transaction(m_index.database());
        // Checked again under the lock: another program may have listed it meanwhile.
        if (m_index.databaseNameTaken(info.databaseName) || m_index.nameTaken(info.name)) {
            QFile::remove(built);
            return Result::Duplicate;
        }
        // The target may have appeared while the file was built; with replaceLeftover it must
        // still be recognised as a leftover of this program.
        if (QFileInfo::exists(target) && !(replaceLeftover && isLeftover(target))) {
            QFile::remove(built);
            return Result::FileExists;
        }
        // Named first, listed second: a kill in between leaves an unlisted file of ours,
        // which the next creation recognises, never a listed set without its file.
        std::error_code failure;
        // std::filesystem::rename replaces an existing target file, which is how an agreed
        // leftover gets overwritten.
        std::filesystem::rename(QFileInfo(built).filesystemAbsoluteFilePath(),
                                QFileInfo(target).filesystemAbsoluteFilePath(), failure);
        // The error_code form of rename turns a failure into a DatabaseError, so the outer catch
        // removes the built file.
        if (failure)
            throw DatabaseError(QStringLiteral("无法创建账套数据库文件 %1: %2")
                                    .arg(target, QString::fromLocal8Bit(failure.message())));
        // From here on the file sits under its final name, so a failed listing or commit must
        // delete it at target rather than at built.
        try {
            m_index.add(info);
            m_index.log(QStringLiteral("创建账套"), info);
            transaction.commit();
        } catch (const DatabaseError &) {
            QFile::remove(target);
            throw;
        }
    } catch (const DatabaseError &) {
        // Covers failures before the rename: the temporary file is still under the built name.
        QFile::remove(built);
        throw;
    }
    return Result::Created;
}

// A file counts as a leftover only when no index row claims its name without the last suffix
// ("books.v2.db" looks up "books.v2") and it opens as this program's account set.
bool AccountSetCreator::isLeftover(const QString &target) {
    if (m_index.databaseNameTaken(QFileInfo(target).completeBaseName()))
        return false;
    try {
        Database db(target, Database::OpenMode::Existing);
        return schema::isOwnAccountSet(db);
    } catch (const DatabaseError &) {
        // A file that cannot be opened as a database is treated as someone else's.
        return false;
    }
}

QString AccountSetCreator::buildFile(const QString &target, const AccountSetInfo &info,
                                     const QString &origin, const Fill &fill) {
    // The template must exist before it is copied.
    accountSetTemplate::ensure(m_directory.templatePath());
    // A name of this creation's own beside the target: two creations never share it.
    const QString built = QStringLiteral("%1.%2-%3.tmp")
                              .arg(target)
                              .arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate());
    // QFile::copy refuses to overwrite an existing destination, so a name collision fails here
    // instead of writing into another creation's file.
    if (!QFile::copy(m_directory.templatePath(), built)) {
        QFile::remove(built);
        throw DatabaseError(QStringLiteral("无法创建账套数据库文件 %1").arg(target));
    }
    privateFile::restrict(built);
    try {
        auto books = schema::openAccountSet(built);
        accountSetTemplate::personalise(*books);
        // The books' own log begins with their creation.
        QString described = AccountSetIndex::describe(info);
        // The origin set by setOrigin is appended after a comma, so a continued set records where
        // it came from.
        if (!origin.isEmpty())
            described += QStringLiteral(", ") + origin;
        OperationLog::append(*books, OperationLog::programOperator(), QStringLiteral("创建账套"),
                             info.name, described, ChangedParts::everything(*books));
        // The fill runs inside the try, so a failing demo fill removes the half-built file as
        // well.
        if (fill)
            fill(*books, info);
    } catch (...) {
        QFile::remove(built);
        QFile::remove(built + QStringLiteral("-journal"));
        throw;
    }
    return built;
}

QString AccountSetCreator::missingField(const Request &request) {
    // The array order is the order of the checks: when both the name and the year are blank, "账套"
    // is the field named.
    const std::pair<const QString *, const char *> fields[] = {
        {&request.name, "账套"},
        {&request.databaseName, "数据库"},
        {&request.companyName, "单位名"},
        {&request.startYear, "启用年份"},
        {&request.startPeriod, "启用期间的月份"},
        {&request.codeLength, "一级科目编码长度"}};
    for (const auto &[value, caption] : fields) {
        // Trimmed as in checkRequest, so a value of only spaces counts as missing.
        if (value->trimmed().isEmpty())
            return QString::fromUtf8(caption);
    }
    return {};
}

QString AccountSetCreator::message(Result result, const Request &request) {
    const QString field = missingField(request);
    // An Incomplete caused by an out-of-range month or code length has no empty field, so it falls
    // back to the plain "未添全".
    if (result == Result::Incomplete && !field.isEmpty())
        return QStringLiteral("未添全: 请填写%1").arg(field);
    return message(result);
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
    case Result::LeftoverFile:
        return QStringLiteral("数据目录中有一个同名的账套文件, 不在账套列表中 (可能是上次创建"
                              "账套时中断留下的). 要用新账套替换它吗?");
    }
    // Reached only for a value outside the enumerators.
    return {};
}
