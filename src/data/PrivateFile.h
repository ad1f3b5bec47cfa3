// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QString>

// Files that hold books (account sets, index.db, the template, their backups and the files
// they are built in) are read and written by their owner and read by the owner's group, never
// by other users of the machine. Where the system has no such modes (Windows) this does
// little; the folder's own access rules apply there.
namespace privateFile {

// The widest permissions a file of books gets: 0640.
QFileDevice::Permissions permissions();
// Creates an empty file with those permissions before anything writes into it, so its
// contents are never readable by others, not even for a moment; SQLite gives the journals it
// creates beside a database the database's permissions. A file already there keeps its
// contents and loses every permission beyond those. False when neither could be done; the
// caller's open then reports why.
bool create(const QString &path);
// Takes from an existing file every permission beyond those (a copy made by another program,
// or a file of an older version); never widens one.
void restrict(const QString &path);

} // namespace privateFile
