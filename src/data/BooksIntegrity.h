#pragma once

#include <QStringList>

class Database;

// What the books' own records say was changed behind the program's back: the operation log's
// chain and the posted vouchers' lines. Reads only; books from before the log pass.
namespace booksIntegrity {

QStringList problems(Database &db, int year);
// What the operator is told about them.
QString message(const QStringList &problems);

} // namespace booksIntegrity
