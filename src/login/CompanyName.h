// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Database;
struct Operator;

// The company name (单位名称) of an account set, kept in the index; each change is written to
// the operation log of the books.
class CompanyName {
public:
    enum class Result { Changed, NotFound };

    CompanyName(Database &index, Database &books, const Operator &by)
        : m_index(index), m_books(books), m_by(by) {}

    // The name is stored trimmed; an empty name is accepted.
    Result change(const QString &accountSetName, const QString &companyName);

    static QString message(Result result);

private:
    Database &m_index;
    Database &m_books;
    const Operator &m_by;
};
