#include "data/BooksIntegrity.h"

#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"

namespace booksIntegrity {

QStringList problems(Database &db, int year) {
    QStringList found;
    // The posted lines are read in date order, scattered over the table.
    db.mapForReading();
    if (db.hasTable(QStringLiteral("操作日志")))
        found << OperationLog::chainProblems(db);
    if (db.hasTable(QStringLiteral("记账哈希")))
        found << PostingChain::problems(db, year);
    return found;
}

QString message(const QStringList &problems) {
    constexpr int kShown = 10;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown)
        shown << QStringLiteral("…… 共 %1 处").arg(problems.size());
    return QStringLiteral("账套的记录在本程序之外被改动过:\n%1\n\n"
                          "请查看操作日志, 并用最近的备份核对这些凭证。")
        .arg(shown.join(QLatin1Char('\n')));
}

} // namespace booksIntegrity
