// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "voucher/QueryConditions.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class ArgList;
class Database;
class QTextStream;
class Session;
struct ReportDocument;

// The `report` commands of qorvan-cli: each runs the logic class of its window and prints
// the rows with the window's column titles (without column 0) and cells as the window
// shows them.
class CliReports {
public:
    using Print = std::function<int(const QString &title, const QStringList &headers,
                                    const QList<QStringList> &rows)>;
    using Usage = std::function<int(const QString &problem)>;

    CliReports(Database &db, const Session &session, QTextStream &out, QTextStream &err,
               Print print, Usage usage)
        : m_db(db), m_session(session), m_out(out), m_err(err), m_print(std::move(print)),
          m_usage(std::move(usage)) {}

    // The words after `report`: the report's name, then its options.
    int run(ArgList &args);
    // The file --output names; `report overview` writes its charts there (.png or .pdf).
    void setOutput(const QString &path) { m_output = path; }
    // A file name the charts can be written to: .png or .pdf.
    static bool isChartFile(const QString &path);
    // A file name a statement's form (--form) can be written to: .pdf or .xlsx.
    static bool isFormFile(const QString &path);
    // A file name ending in .pdf: the paper form of a report.
    static bool isPdfFile(const QString &path);

private:
    int statement(const QString &name, ArgList &args);
    // The form written to the --output file.
    int writeForm(const ReportDocument &document);
    int checks(ArgList &args);
    int balanceTable(ArgList &args);
    int trialBalance(ArgList &args);
    int voucherReport(const QString &name, ArgList &args);
    int summaryTable(ArgList &args);
    int accountSummary(ArgList &args);
    int cashFlowDetail(ArgList &args);
    int depreciation(ArgList &args);
    int overview(ArgList &args);
    int operationLog(ArgList &args);

    std::optional<QueryConditions> conditions(ArgList &args,
                                              std::vector<QueryConditions::Field> fields);
    // A period from the start period to the current one; nullopt when absent or outside, and
    // periodProblem then says which.
    std::optional<int> periodOption(ArgList &args, const QString &option);
    int periodProblem() const;
    // --from and --to: a missing or wrong one, or the two in the wrong order.
    int rangeProblem(const std::optional<int> &from, const std::optional<int> &to) const;

    Database &m_db;
    const Session &m_session;
    QTextStream &m_out;
    QTextStream &m_err; // notes beside the figures, so a CSV on standard output stays clean
    Print m_print;
    Usage m_usage;
    QString m_output;
    QString m_periodProblem;
};
