#include "login/DatabaseBackup.h"

#include "login/AccountSetCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace {

struct CloseConnection {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

Connection open(const QString &path, int flags, QString &error) {
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection connection(raw); // closed even when the open failed
    if (rc != SQLITE_OK) {
        error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return {};
    }
    sqlite3_busy_timeout(connection.get(), 2000);
    return connection;
}

// Writes a consistent copy of source into target (a new file); returns an error text.
QString onlineBackup(const QString &source, const QString &target) {
    QString error;
    const Connection from = open(source, SQLITE_OPEN_READONLY, error);
    if (!from)
        return QStringLiteral("无法读取 %1: %2").arg(shown(source), error);
    const Connection to = open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!to)
        return QStringLiteral("无法写入 %1: %2").arg(shown(target), error);
    sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup)
        return QStringLiteral("无法写入 %1: %2")
            .arg(shown(target), QString::fromUtf8(sqlite3_errmsg(to.get())));
    int rc = SQLITE_OK;
    // Another connection writing at this moment makes the step busy; wait for it a while.
    for (int attempt = 0; attempt < 10; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_OK)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return QStringLiteral("复制 %1 失败: %2")
            .arg(shown(source), QString::fromUtf8(sqlite3_errstr(rc)));
    return {};
}

// The earlier copy is replaced only by a complete new one.
QString copyReplacing(const QString &source, const QString &target) {
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    const QString error = onlineBackup(source, partial);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        return error;
    }
    // A journal of the earlier copy would be replayed into the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    std::error_code failure;
    std::filesystem::rename(QFileInfo(partial).filesystemAbsoluteFilePath(),
                            QFileInfo(target).filesystemAbsoluteFilePath(), failure);
    if (failure) {
        QFile::remove(partial);
        return QStringLiteral("无法替换 %1: %2")
            .arg(shown(target), QString::fromLocal8Bit(failure.message()));
    }
    return {};
}

} // namespace

bool DatabaseBackup::Report::complete() const {
    for (const FolderOutcome &outcome : folders) {
        if (!outcome.written())
            return false;
    }
    return !folders.empty();
}

QString DatabaseBackup::Report::message() const {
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

DatabaseBackup::Report DatabaseBackup::run(const QString &databaseName) const {
    Report report;
    report.files = {QFileInfo(m_directory.accountSetPath(databaseName)).fileName(),
                    QFileInfo(m_directory.indexPath()).fileName()};
    QStringList seen;
    for (const QString &folder : m_folders) {
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        // The same folder reached twice (e.g. the working folder is the home folder) is
        // written once and reported once.
        if (seen.contains(path))
            continue;
        seen << path;
        report.folders.push_back({path, backUpInto(path, databaseName)});
    }
    return report;
}

QString DatabaseBackup::backUpInto(const QString &folder, const QString &databaseName) const {
    if (!AccountSetCreator::isPlainFileName(databaseName) ||
        databaseName.compare(QStringLiteral("index"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("数据库名称 \"%1\" 不是普通的文件名").arg(databaseName);
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法创建文件夹");
    // Replacing the files of the data directory itself would lose the open books.
    if (QDir(folder).canonicalPath() == QDir(m_directory.root()).canonicalPath())
        return QStringLiteral("这是数据目录本身, 不能作为备份文件夹");
    const QString fileName = QFileInfo(m_directory.accountSetPath(databaseName)).fileName();
    QString error = copyReplacing(m_directory.accountSetPath(databaseName),
                                  folder + QLatin1Char('/') + fileName);
    if (error.isEmpty())
        error = copyReplacing(m_directory.indexPath(), folder + QStringLiteral("/index.db"));
    return error;
}
