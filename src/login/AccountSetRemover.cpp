// SPDX-License-Identifier: GPL-3.0-or-later
#include "login/AccountSetRemover.h"

#include "data/Database.h"
#include "data/Transaction.h"
#include "login/AccountSetCreator.h"
#include "login/AccountSetIndex.h"
#include "login/DeletionPassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AccountSetRemover::Result AccountSetRemover::remove(const QString &accountSetName,
                                                    const QString &deletionPassword) {
    if (accountSetName.isEmpty())
        return Result::NotChosen;
    // Read and removed under the index's write lock: another program cannot list or remove
    // the same set in between. The row comes back when the file cannot be deleted.
    Transaction transaction(m_index);
    AccountSetIndex index(m_index);
    const auto info = index.find(accountSetName);
    if (!info)
        return Result::NotFound;
    if (DeletionPassword(m_index).check(accountSetName, deletionPassword) !=
        DeletionPassword::Result::Done)
        return Result::WrongPassword;
    // A name that points anywhere else was not written by this program; touch nothing.
    if (!isOwnFile(info->databaseName))
        return Result::NotOwnFile;

    index.remove(accountSetName);
    index.log(QStringLiteral("删除账套"), *info);
    const QString path = m_directory.accountSetPath(info->databaseName);
    // A journal left beside a deleted file would be replayed into a later file of that name.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        removeFile(path + QLatin1String(suffix));
    removeFile(path);
    transaction.commit();
    return Result::Removed;
}

bool AccountSetRemover::isOwnFile(const QString &databaseName) const {
    if (!AccountSetCreator::isPlainFileName(databaseName))
        return false;
    const QString path = m_directory.accountSetPath(databaseName);
    // "index" would name the list of account sets itself (Windows ignores the case).
    if (path.compare(m_directory.indexPath(), Qt::CaseInsensitive) == 0)
        return false;
    const QString root = QDir(m_directory.root()).canonicalPath();
    return !root.isEmpty() && QDir(QFileInfo(path).absolutePath()).canonicalPath() == root;
}

void AccountSetRemover::removeFile(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return; // already gone: the row is removed all the same
    QFile file(path);
    if (!file.remove())
        throw DatabaseError(
            QStringLiteral(
                "无法删除账套数据库文件 %1: %2. 账套没有删除, 请关闭正在使用它的程序后重试.")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString AccountSetRemover::message(Result result) {
    switch (result) {
    case Result::Removed:
        return QStringLiteral("删除账套成功");
    case Result::NotChosen:
        return QStringLiteral("请选择账套");
    case Result::NotFound:
        return QStringLiteral("该账套已不存在, 请重新选择账套");
    case Result::WrongPassword:
        return QStringLiteral("密码错误");
    case Result::NotOwnFile:
        return QStringLiteral("账套列表中该账套的数据库名称不是数据目录中的文件名, "
                              "为免误删其他文件, 没有删除任何内容");
    }
    return {};
}
