#pragma once

#include "app/DataDirectory.h"

#include <QString>

class AccountSetIndex;

// Enters a new account set in the index and creates its database as a copy of the template.
class AccountSetCreator {
public:
    struct Request {
        QString name;
        QString databaseName;
        QString companyName;
        QString startYear;
        QString startPeriod;
        QString codeLength;
    };

    enum class Result {
        Created,
        Incomplete,
        BadYear,
        BadDatabaseName,
        Duplicate,
        FileExists,
    };

    AccountSetCreator(const DataDirectory &directory, AccountSetIndex &index)
        : m_directory(directory), m_index(index) {}

    // Throws DatabaseError when the file or the index cannot be written.
    Result create(const Request &request);

    static QString message(Result result);
    static bool isPlainFileName(const QString &name);

private:
    void copyTemplate(const QString &target);

    const DataDirectory &m_directory;
    AccountSetIndex &m_index;
};
