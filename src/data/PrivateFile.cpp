// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

namespace privateFile {

QFileDevice::Permissions permissions() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
}

bool create(const QString &path) {
    QFile file(path);
    // NewOnly: an existing file is never truncated here; the umask may narrow the mode further.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions()))
        return true;
    if (!QFileInfo(path).isFile())
        return false;
    restrict(path);
    return true;
}

void restrict(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return; // a link's target is not ours to change
    // ReadUser and WriteUser mirror the owner's bits when this user owns the file.
    const QFileDevice::Permissions allowed =
        permissions() | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if ((now & ~allowed) != 0)
        QFile::setPermissions(path, now & allowed);
}

} // namespace privateFile
