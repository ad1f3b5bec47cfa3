// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class ArgList;
class Database;
class QTextStream;
class Session;
struct ReportDocument;

// The partner commands of qorvan-cli: `report aging`, `report open-items`,
// `report partner-statement` and `settle`, on the logic the 往来 window uses.
class CliPartners {
public:
    using Print = std::function<int(const QString &title, const QStringList &headers,
                                    const QList<QStringList> &rows)>;
    using Usage = std::function<int(const QString &problem)>;
    CliPartners(Database &db, const Session &session, QTextStream &out, QTextStream &err,
                Print print, Usage usage, QString output)
        : m_db(db), m_session(session), m_out(out), m_err(err), m_print(std::move(print)),
          m_usage(std::move(usage)), m_output(std::move(output)) {}
    // Whether `report NAME` is one of these.
    static bool isReport(const QString &name);
    int report(const QString &name, ArgList &args);
    int settle(ArgList &args);

private:
    int aging(ArgList &args);
    int openItems(ArgList &args);
    int statement(ArgList &args);
    // The form written to `path` (.pdf or .xlsx); 0 when written.
    int writeDocument(const ReportDocument &document, const QString &path);

    Database &m_db;
    const Session &m_session;
    QTextStream &m_out;
    QTextStream &m_err;
    Print m_print;
    Usage m_usage;
    QString m_output;
};
