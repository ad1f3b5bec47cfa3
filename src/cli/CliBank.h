// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class ArgList;
class Database;
class QTextStream;
class Session;

// The bank reconciliation commands of qorvan-cli: bank-import, bank-opening, bank-match and
// report bank-reconciliation.
class CliBank {
public:
    using Print = std::function<int(const QString &title, const QStringList &headers,
                                    const QList<QStringList> &rows)>;
    using Usage = std::function<int(const QString &problem)>;

    CliBank(Database &db, const Session &session, QTextStream &out, QTextStream &err, Print print,
            Usage usage)
        : m_db(db), m_session(session), m_out(out), m_err(err), m_print(std::move(print)),
          m_usage(std::move(usage)) {}

    // Whether the command is one of these.
    static bool handles(const QString &command);
    int run(const QString &command, ArgList &args);
    // report bank-reconciliation --account C --date D; the form goes to `output` when it ends
    // in .xlsx or .pdf (the PDF needs the GUI application).
    int report(ArgList &args, const QString &output);

private:
    int importStatement(ArgList &args);
    int opening(ArgList &args);
    int match(ArgList &args);
    int list(const QString &code, bool unmatchedOnly);
    // The --account option, checked; status is the command's exit status when it is not one.
    QString account(ArgList &args, int &status);

    Database &m_db;
    const Session &m_session;
    QTextStream &m_out;
    QTextStream &m_err;
    Print m_print;
    Usage m_usage;
};
