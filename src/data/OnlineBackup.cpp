// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/OnlineBackup.h"

#include "data/Database.h"
#include "data/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace {

struct CloseConnection {
    // sqlite3_close_v2 accepts a null handle, so an empty Connection closes harmlessly.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

Connection open(const QString &path, int flags, QString &error) {
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // SQLite may hand back a handle even when the open fails; owning it here releases it on every
    // path.
    Connection connection(raw); // closed even when the open failed
    if (rc != SQLITE_OK) {
        // With a handle, SQLite's detailed message is used; without one, only the generic text of
        // the code.
        error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return {};
    }
    // Lock waits on this connection last up to two seconds before SQLite reports busy.
    sqlite3_busy_timeout(connection.get(), 2000);
    return connection;
}

QString copy(sqlite3 *from, const QString &sourcePath, const QString &target) {
    QString error;
    // A copy of books is as private as the books.
    privateFile::create(target);
    const Connection to = open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!to)
        return QStringLiteral("无法写入 %1: %2").arg(shown(target), error);
    sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from, "main");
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
    // The backup is always finished so it releases both connections; the outcome comes from the
    // last step's code.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return QStringLiteral("复制 %1 失败: %2")
            .arg(shown(sourcePath), QString::fromUtf8(sqlite3_errstr(rc)));
    return {};
}

} // namespace

QString onlineBackup(const QString &sourcePath, const QString &targetPath) {
    QString error;
    // A separate read-only connection, so the copy cannot write to the source.
    const Connection from = open(sourcePath, SQLITE_OPEN_READONLY, error);
    if (!from)
        return QStringLiteral("无法读取 %1: %2").arg(shown(sourcePath), error);
    return copy(from.get(), sourcePath, targetPath);
}

QString onlineBackup(Database &source, const QString &targetPath) {
    // Copies through the connection the program already holds instead of opening another one.
    return copy(source.handle(), source.path(), targetPath);
}

QString onlineBackupReplacing(const QString &sourcePath, const QString &targetPath) {
    const QString partial = targetPath + QStringLiteral(".part");
    // A leftover partial file from an earlier failed attempt is removed first.
    QFile::remove(partial);
    const QString error = onlineBackup(sourcePath, partial);
    if (!error.isEmpty()) {
        QFile::remove(partial);
        // Also removes a rollback journal the target connection may have left beside the partial
        // file.
        QFile::remove(partial + QStringLiteral("-journal"));
        return error;
    }
    return replaceWithPartial(partial, targetPath);
}

QString replaceWithPartial(const QString &partial, const QString &targetPath) {
    // A journal of the earlier copy would be replayed into the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(targetPath + QLatin1String(suffix));
    std::error_code failure;
    // rename replaces an existing target file. Until it succeeds, the earlier copy stays in place,
    // and on failure only the partial file is removed.
    std::filesystem::rename(QFileInfo(partial).filesystemAbsoluteFilePath(),
                            QFileInfo(targetPath).filesystemAbsoluteFilePath(), failure);
    if (failure) {
        QFile::remove(partial);
        return QStringLiteral("无法替换 %1: %2")
            .arg(shown(targetPath), QString::fromLocal8Bit(failure.message()));
    }
    return {};
}
