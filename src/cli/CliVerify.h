#pragma once

#include <QString>
#include <QStringList>

class Database;
class QTextStream;

// qorvan-cli verify: checks an account set's file without changing it or logging in. Each
// check returns what it found wrong; the books are sound when none finds anything. Checks of
// the books' contents join the list in problems(); the log of the list of account sets is
// checked with them.
class CliVerify {
public:
    CliVerify(QTextStream &out, QTextStream &err, Database &index)
        : m_out(out), m_err(err), m_index(index) {}

    // 0 and "账套完好" when every check passes, otherwise 1 and the problems.
    int run(const QString &databasePath, int year);
    // The same for books on a server: their records only, the server keeps its files.
    int run(Database &books, int year);

private:
    int report(const QStringList &found);
    QStringList problems(const QString &databasePath, int year);

    QStringList listProblems();

    QTextStream &m_out;
    QTextStream &m_err;
    Database &m_index;
};
