// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Session.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ArgList;
class Database;
class DataDirectory;
class QTextStream;
class ServerBooks;

// qorvan-cli: the figures of the windows for scripts, on the same files and logic.
// Exit status: 0 done, 1 refused (login, permission, check), 2 usage, 3 balance sheet
// out of balance.
class Cli {
public:
    Cli(QTextStream &in, QTextStream &out, QTextStream &err);
    ~Cli();

    int run(const QStringList &arguments);
    // Whether the arguments ask for charts in a file (report overview --output x.png), which
    // needs a QApplication instead of a QCoreApplication.
    static bool drawsCharts(const QStringList &arguments);

    // The help: commands, options, the fields and comparisons of --where, exit statuses.
    static QString helpText();

private:
    static bool isHelp(const QString &word);
    int usage(const QString &problem);
    // Sets a global option; a problem when it was given before.
    QString setGlobal(const QString &option, const QString &value);
    // Takes the global options written after the command; a problem, or empty.
    QString takeGlobals(ArgList &args);
    bool login();
    int sets(ArgList &args);
    // The rows of the local list of account sets and, with --server, the server's.
    int printLists(const QString &title, QStringList headers,
                   const std::function<QList<QStringList>(Database &)> &rowsOf);
    int create(ArgList &args);
    int periodEnd(const QString &command);
    int report(ArgList &args);
    int company(ArgList &args);
    int settle(ArgList &args);
    int importVouchers(ArgList &args);
    int newYear(ArgList &args);
    int periodEndWork(const QString &command, ArgList &args);
    // bank-import, bank-opening, bank-match (cli/CliBank).
    int bank(const QString &command, ArgList &args);
    int demo(ArgList &args);
    int verify(ArgList &args);
    int upload(ArgList &args);
    int serverRole(const QString &command, ArgList &args);
    int printTable(const QString &title, const QStringList &headers,
                   const QList<QStringList> &rows);

    QTextStream &m_in;
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_dataDir;
    QString m_setName;
    QString m_userName;
    bool m_passwordFromStdin = false;
    QString m_format = QStringLiteral("table");
    QString m_output;
    QSet<QString> m_given; // global options given so far
    std::unique_ptr<DataDirectory> m_directory;
    std::unique_ptr<Database> m_index;
    QString m_serverUri;
    std::unique_ptr<ServerBooks> m_server; // with --server
    std::unique_ptr<Database> m_db;
    Session m_session;
};
