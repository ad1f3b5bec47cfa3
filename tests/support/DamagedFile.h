// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes garbage over the root page of one index of the table, as a failing disk or a copy
// gone wrong would: the file still opens and most reads still work; only some fail, and
// SQLite's quick check names the page. No connection may have the file open.
void overwriteIndexPage(const QString &path, const QString &table);
