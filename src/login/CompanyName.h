#pragma once

#include <QString>

class Database;

// The company name (单位名称) of an account set, kept in the index.
class CompanyName {
public:
    enum class Result { Changed, NotFound };

    explicit CompanyName(Database &index) : m_index(index) {}

    // The name is stored trimmed; an empty name is accepted.
    Result change(const QString &accountSetName, const QString &companyName);

    static QString message(Result result);

private:
    Database &m_index;
};
