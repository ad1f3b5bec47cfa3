// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DataDirectory.h"

#include <QString>
#include <functional>
#include <optional>

class AccountSetIndex;
class Database;
struct AccountSetInfo;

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
        // An unlisted account-set file of this program under that name, most likely left by a
        // creation that did not finish: replaced when the operator agrees (replaceLeftover).
        LeftoverFile,
    };
    // Fills the new books before they are listed (the demo books); runs on the new file.
    using Fill = std::function<void(Database &books, const AccountSetInfo &info)>;

    AccountSetCreator(const DataDirectory &directory, AccountSetIndex &index)
        : m_directory(directory), m_index(index) {}

    // Builds the new file under a name of its own, fills it, then lists it and gives it its
    // name under the index's write lock, so a kill or a full disk leaves no listed set with
    // partial books, and two creations of one name list it once. Throws DatabaseError when
    // the file or the index cannot be written.
    Result create(const Request &request, const Fill &fill = {}, bool replaceLeftover = false);

    // Where the books come from when they continue another set ("由账套 … 结转下年"): the
    // first entry of their log says so.
    void setOrigin(const QString &origin) { m_origin = origin; }

    static QString message(Result result);
    // As above; an incomplete request's text names its first empty field, as the creation
    // window captions it.
    static QString message(Result result, const Request &request);
    // The caption of the request's first empty field, empty when none is.
    static QString missingField(const Request &request);
    static bool isPlainFileName(const QString &name);

private:
    std::optional<Result> checkRequest(const Request &request, AccountSetInfo &info) const;
    // A copy of the template beside the target, with its own administrator's hash.
    QString buildFile(const QString &target, const AccountSetInfo &info, const QString &origin,
                      const Fill &fill);
    bool isLeftover(const QString &target);

    const DataDirectory &m_directory;
    AccountSetIndex &m_index;
    QString m_origin;
};
