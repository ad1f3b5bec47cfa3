// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliVerify.h"

#include "data/BooksIntegrity.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/OperationLog.h"

#include <QTextStream>

int CliVerify::run(const QString &databasePath, int year) {
    return report(problems(databasePath, year) + listProblems());
}

int CliVerify::run(Database &books, int year) {
    return report(booksProblems(books, year) + listProblems());
}

QStringList CliVerify::booksProblems(Database &books, int year) {
    QStringList found = booksIntegrity::problems(books, year);
    if (!books.hasTable(QStringLiteral("操作日志")))
        return found;
    try {
        m_head = OperationLog::head(books);
        if (m_anchor && !OperationLog::holds(books, *m_anchor))
            found << ChainWitness::mismatch(*m_anchor, false);
        if (m_witness)
            found << m_witness->checkAndRecord(books, m_witnessKey, found.isEmpty());
    } catch (const DatabaseError &error) {
        m_head.reset();
        found << QStringLiteral("无法读取操作日志的链头: %1").arg(error.message());
    }
    return found;
}

QStringList CliVerify::listProblems() {
    QStringList found;
    if (!m_index.hasTable(QStringLiteral("操作日志")))
        return found;
    for (const QString &problem : OperationLog::chainProblems(m_index))
        found << QStringLiteral("账套列表: ") + problem;
    return found;
}

QString CliVerify::headLine(const OperationLogHead &head) {
    return QStringLiteral("%1 (%2)").arg(head.text(), head.machineText());
}

int CliVerify::report(const QStringList &found) {
    // The head goes with the verdict, so it can be written down and given back with --head.
    const auto printHead = [&](QTextStream &stream) {
        if (m_head)
            stream << headLine(*m_head) << '\n';
    };
    if (found.isEmpty()) {
        m_out << QStringLiteral("账套完好") << '\n';
        printHead(m_out);
        return 0;
    }
    for (const QString &problem : found)
        m_err << problem << '\n';
    printHead(m_err);
    return 1;
}

QStringList CliVerify::problems(const QString &databasePath, int year) {
    QStringList found;
    // The file itself first: a damaged file makes every later check meaningless.
    const DatabaseCheck::Result file = DatabaseCheck::quickCheck(databasePath);
    // Said first and on the standard output: the books are not damaged by it.
    if (file.interrupted)
        m_out << DatabaseCheck::interruptedText() << '\n';
    if (!file.ok()) {
        found << file.message();
        return found;
    }
    // Opened as it is, not brought up to date: the check changes nothing. After an interrupted
    // command that is the rolled-back copy, never the operator's file.
    Database books(file.checkedPath, Database::OpenMode::Existing);
    found << booksProblems(books, year);
    return found;
}
