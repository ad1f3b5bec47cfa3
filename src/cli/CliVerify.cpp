#include "cli/CliVerify.h"

#include "data/DatabaseCheck.h"

#include <QTextStream>

int CliVerify::run(const QString &databasePath) {
    const QStringList found = problems(databasePath);
    if (found.isEmpty()) {
        m_out << QStringLiteral("账套完好") << '\n';
        return 0;
    }
    for (const QString &problem : found)
        m_err << problem << '\n';
    return 1;
}

QStringList CliVerify::problems(const QString &databasePath) {
    QStringList found;
    // The file itself first: a damaged file makes every later check meaningless.
    const DatabaseCheck::Result file = DatabaseCheck::quickCheck(databasePath);
    if (!file.ok())
        found << file.message();
    return found;
}
