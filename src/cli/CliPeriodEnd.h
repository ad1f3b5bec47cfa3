// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class ArgList;
class Database;
class QTextStream;
class Session;

// The month- and year-end commands of qorvan-cli that take the windows' work: the
// carry-forward voucher, the year-end export and the import of opening balances.
class CliPeriodEnd {
public:
    using Print = std::function<int(const QString &title, const QStringList &headers,
                                    const QList<QStringList> &rows)>;
    using Usage = std::function<int(const QString &problem)>;

    CliPeriodEnd(Database &db, const Session &session, QTextStream &out, QTextStream &err,
                 Print print, Usage usage)
        : m_db(db), m_session(session), m_out(out), m_err(err), m_print(std::move(print)),
          m_usage(std::move(usage)) {}

    // carry-forward [--day D]: the current period's voucher from the stored template.
    int carryForward(ArgList &args);
    // year-end-export: the 年末数据导出 sheet, to standard output or --output.
    int yearEndExport(ArgList &args);
    // import-opening FILE: the 期初 import and save, all or nothing.
    int importOpening(ArgList &args);

private:
    Database &m_db;
    const Session &m_session;
    QTextStream &m_out;
    QTextStream &m_err;
    Print m_print;
    Usage m_usage;
};
