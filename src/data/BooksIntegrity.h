// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class Database;

// What the books' own records say was changed behind the program's back: the tables the file
// must have, the operation log's chain and the posted vouchers' lines. Reads only; books from
// before the log pass.
namespace booksIntegrity {

QStringList problems(Database &db, int year);
// Whether the file is an account set of this program with the tables and columns its version
// has, looked at as it is (before any migration would add what is missing).
QStringList schemaProblems(Database &db);
// What the operator is told about them.
QString message(const QStringList &problems);

} // namespace booksIntegrity
