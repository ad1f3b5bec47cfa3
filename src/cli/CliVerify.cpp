#include "cli/CliVerify.h"

#include "data/BooksIntegrity.h"
#include "data/Database.h"
#include "data/DatabaseCheck.h"
#include "data/OperationLog.h"

#include <QTextStream>

int CliVerify::run(const QString &databasePath, int year) {
    return report(problems(databasePath, year) + listProblems());
}

int CliVerify::run(Database &books, int year) {
    return report(booksIntegrity::problems(books, year) + listProblems());
}

QStringList CliVerify::listProblems() {
    QStringList found;
    if (!m_index.hasTable(QStringLiteral("操作日志")))
        return found;
    for (const QString &problem : OperationLog::chainProblems(m_index))
        found << QStringLiteral("账套列表: ") + problem;
    return found;
}

int CliVerify::report(const QStringList &found) {
    if (found.isEmpty()) {
        m_out << QStringLiteral("账套完好") << '\n';
        return 0;
    }
    for (const QString &problem : found)
        m_err << problem << '\n';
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
    found << booksIntegrity::problems(books, year);
    return found;
}
