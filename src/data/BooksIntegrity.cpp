// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/BooksIntegrity.h"

#include "data/BooksDigest.h"
#include "data/Database.h"
#include "data/OperationLog.h"
#include "data/PostingChain.h"
#include "data/Schema.h"

#include <QSqlQuery>

namespace booksIntegrity {

namespace {

const QString kNotOurs = QStringLiteral("不是本程序的账套");

// A chain that cannot be read (a column dropped behind the program) is named, not thrown:
// the other checks still run.
template <typename Check> void runCheck(QStringList &found, const QString &what, Check check) {
    try {
        found << check();
    } catch (const DatabaseError &error) {
        found << QStringLiteral("无法检查%1: %2").arg(what, error.message());
    }
}

} // namespace

QStringList schemaProblems(Database &db) {
    if (!schema::isOwnAccountSet(db))
        return {kNotOurs};
    QStringList found;
    // Older books gain the later tables when they are next opened; only the current version's
    // are all expected now.
    if (db.userVersion() == schema::kAccountSetVersion) {
        for (const QString &table : schema::accountSetTables()) {
            if (!db.hasTable(table)) {
                found << QStringLiteral("缺少表 %1").arg(table);
                continue;
            }
            const QStringList present = db.columnsOf(table);
            QStringList missing;
            for (const QString &column : schema::columnsOf(table)) {
                if (!present.contains(column))
                    missing << column;
            }
            if (!missing.isEmpty())
                found << QStringLiteral("表 %1 缺少列 %2")
                             .arg(table, missing.join(QStringLiteral(", ")));
        }
    }
    found << schema::versionProblems(db);
    found.removeDuplicates();
    return found;
}

QStringList problems(Database &db, int year) {
    QStringList found = schemaProblems(db);
    if (found == QStringList{kNotOurs})
        return found;
    // The posted lines are read in date order, scattered over the table.
    db.mapForReading();
    // The log is read once: its chain is checked, then its digests are replayed.
    QStringList logProblems;
    std::vector<OperationLogEntry> log;
    if (db.hasTable(QStringLiteral("操作日志")))
        runCheck(logProblems, QStringLiteral("操作日志"), [&] {
            log = OperationLog::entries(db);
            return OperationLog::chainProblems(log);
        });
    found << logProblems;
    std::vector<PostingChain::VoucherDigest> vouchers;
    if (db.hasTable(QStringLiteral("记账哈希")))
        runCheck(found, QStringLiteral("记账哈希"),
                 [&] { return PostingChain::problems(db, year, &vouchers); });
    // The digests are only as good as the log that keeps them: a broken log is named alone.
    if (logProblems.isEmpty() && db.hasTable(QStringLiteral("操作日志")) &&
        db.hasTable(QStringLiteral("记账哈希")))
        runCheck(found, QStringLiteral("账套内容"),
                 [&] { return booksDigest::problems(db, log, vouchers); });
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
