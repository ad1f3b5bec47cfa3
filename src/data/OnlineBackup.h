// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;

// SQLite's online backup: a consistent copy of a database even while connections have it open
// or write to it. Both return an error text, empty when the copy was written.
QString onlineBackup(const QString &sourcePath, const QString &targetPath);
QString onlineBackup(Database &source, const QString &targetPath);
// Writes a new copy beside the target first, so an earlier copy is replaced only by a whole one.
QString onlineBackupReplacing(const QString &sourcePath, const QString &targetPath);
// Puts a finished copy written beside the target in its place; an error text, or empty.
QString replaceWithPartial(const QString &partial, const QString &targetPath);
