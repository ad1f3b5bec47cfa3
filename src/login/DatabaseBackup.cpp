// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/DatabaseBackup.h"

#include "data/ChainWitness.h"
#include "data/DatabaseCheck.h"
#include "data/OnlineBackup.h"
#include "login/AccountSetCreator.h"
#include "login/ServerBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Paths in messages use the platform's separators, for example backslashes on Windows.
QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// "<数据库名称>.head.txt", beside the copy.
QString headPath(const QString &folder, const QString &databaseName) {
    return folder + QLatin1Char('/') + databaseName + QStringLiteral(".head.txt");
}

} // namespace

// Stops at the first unwritten folder. An empty folder list does not count as complete, and
// neither does any damage found by the check.
bool DatabaseBackup::Report::complete() const {
    for (const FolderOutcome &outcome : folders) {
        if (!outcome.written())
            return false;
    }
    return !folders.empty() && damage.isEmpty();
}

// When damage was found, only the damage text is shown. Otherwise the heading follows the counts.
// For example, three folders with one failed give the partial heading, then the two written
// folders, then the failed one with its reason indented below it.
QString DatabaseBackup::Report::message() const {
    if (!damage.isEmpty())
        return QStringLiteral("没有备份: 以免损坏的文件替换以前完好的备份。\n\n") + damage;
    QStringList written;
    QStringList failed;
    for (const FolderOutcome &outcome : folders) {
        if (outcome.written())
            written << shown(outcome.folder);
        else
            failed << QStringLiteral("%1\n    (%2)").arg(shown(outcome.folder), outcome.error);
    }
    QString text;
    if (failed.isEmpty())
        text = QStringLiteral("备份数据成功");
    else if (written.isEmpty())
        text = QStringLiteral("备份失败, 没有写入任何备份文件夹");
    else
        text = QStringLiteral("备份没有全部完成");
    if (!written.isEmpty())
        text += QStringLiteral("\n\n%1 已写入:\n").arg(files.join(QStringLiteral(" 和 "))) +
                written.join(QLatin1Char('\n'));
    if (!failed.isEmpty())
        text += QStringLiteral("\n\n以下文件夹没有写入:\n") + failed.join(QLatin1Char('\n'));
    return text;
}

// The second entry depends on the working directory at call time. cleanPath resolves its "..". On
// Windows, D: is added only if it exists when this runs.
QStringList DatabaseBackup::defaultFolders(const DataDirectory &directory) {
    QStringList folders{
        directory.root() + QStringLiteral("/mybake"),
        QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../mybake")))};
#ifdef Q_OS_WIN
    if (QFileInfo(QStringLiteral("D:/")).isDir())
        folders << QStringLiteral("D:/mybake");
#else
    folders << QDir::homePath() + QStringLiteral("/mybake");
#endif
    return folders;
}

// report.files is filled even when the check stops the run, so the report always names the files.
DatabaseBackup::Report DatabaseBackup::run(const QString &databaseName) const {
    Report report;
    report.files = {QFileInfo(m_directory.accountSetPath(databaseName)).fileName(),
                    QFileInfo(m_directory.indexPath()).fileName()};
    // Checked before anything is written; the check reads the whole file, as the copy would.
    if (AccountSetCreator::isPlainFileName(databaseName)) {
        // The first file that fails the quick check fills damage and ends the run with no folders,
        // so complete() is false. A name that is not a plain file name skips the check, and
        // checkFolder then refuses every folder with that reason.
        for (const QString &path :
             {m_directory.accountSetPath(databaseName), m_directory.indexPath()}) {
            const DatabaseCheck::Result checked = DatabaseCheck::quickCheck(path);
            if (!checked.ok()) {
                report.damage = checked.message();
                return report;
            }
        }
    }
    report.folders =
        eachFolder([&](const QString &folder) { return backUpInto(folder, databaseName); });
    return report;
}

// There is no quick check here. Each folder is checked, then the books are copied into
// "<name>.db". The head file is written only after a successful copy, and the first error becomes
// that folder's outcome.
DatabaseBackup::Report DatabaseBackup::runFromServer(Database &books,
                                                     const QString &databaseName) const {
    Report report;
    const QString fileName = databaseName + QStringLiteral(".db");
    report.files = {fileName};
    report.folders = eachFolder([&](const QString &folder) {
        const QString refused = checkFolder(folder, databaseName);
        if (!refused.isEmpty())
            return refused;
        const QString copy = folder + QLatin1Char('/') + fileName;
        const QString error = ServerBooks::copyToFile(books, copy);
        return error.isEmpty()
                   ? headFile::writeFor(copy, headPath(folder, databaseName), databaseName)
                   : error;
    });
    return report;
}

// Folders are made absolute and cleaned before the duplicate test, so two spellings of one path
// count once. Outcomes keep the order of m_folders.
std::vector<DatabaseBackup::FolderOutcome>
DatabaseBackup::eachFolder(const std::function<QString(const QString &folder)> &backUp) const {
    std::vector<FolderOutcome> outcomes;
    QStringList seen;
    for (const QString &folder : m_folders) {
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        // The same folder reached twice (e.g. the working folder is the home folder) is
        // written once and reported once.
        if (seen.contains(path))
            continue;
        seen << path;
        outcomes.push_back({path, backUp(path)});
    }
    return outcomes;
}

// "index" is refused in any letter case, such as "Index". In runFromServer it would give index.db,
// the name that run() gives the index's copy.
QString DatabaseBackup::checkFolder(const QString &folder, const QString &databaseName) const {
    if (!AccountSetCreator::isPlainFileName(databaseName) ||
        databaseName.compare(QStringLiteral("index"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("数据库名称 \"%1\" 不是普通的文件名").arg(databaseName);
    // mkpath also creates missing parents, and it succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法创建文件夹");
    // Replacing the files of the data directory itself would lose the open books.
    if (QDir(folder).canonicalPath() == QDir(m_directory.root()).canonicalPath())
        return QStringLiteral("这是数据目录本身, 不能作为备份文件夹");
    return {};
}

// Three steps run in order: the books, their head file, then the index. The first error stops the
// rest. Files from the steps already done stay in the folder.
QString DatabaseBackup::backUpInto(const QString &folder, const QString &databaseName) const {
    const QString refused = checkFolder(folder, databaseName);
    if (!refused.isEmpty())
        return refused;
    const QString fileName = QFileInfo(m_directory.accountSetPath(databaseName)).fileName();
    const QString copy = folder + QLatin1Char('/') + fileName;
    QString error = onlineBackupReplacing(m_directory.accountSetPath(databaseName), copy);
    // The head of the copy beside it: what the books must still hold when compared later.
    if (error.isEmpty())
        error = headFile::writeFor(copy, headPath(folder, databaseName), databaseName);
    if (error.isEmpty())
        error =
            onlineBackupReplacing(m_directory.indexPath(), folder + QStringLiteral("/index.db"));
    return error;
}
