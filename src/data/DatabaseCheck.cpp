#include "data/DatabaseCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// More lines tell the operator nothing more: the file is damaged either way.
constexpr int kMaxProblems = 100;
constexpr int kProblemsShown = 10;

QString errorOf(sqlite3 *db, int rc) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

} // namespace

QString DatabaseCheck::Result::message() const {
    if (ok())
        return QStringLiteral("账套完好");
    if (cancelled)
        return QStringLiteral("检查已中止");
    QStringList shown = problems.mid(0, kProblemsShown);
    if (problems.size() > kProblemsShown)
        shown << QStringLiteral("…… 共 %1 处").arg(problems.size());
    return QStringLiteral("账套文件 %1 已损坏:\n%2\n\n"
                          "请停止在此账套中记账，用最近的备份恢复，或请技术人员修复。")
        .arg(QDir::toNativeSeparators(path), shown.join(QLatin1Char('\n')));
}

DatabaseCheck::Result DatabaseCheck::run() {
    Result result;
    result.path = m_path;
    result.problems = problems();
    std::lock_guard lock(m_mutex);
    result.cancelled = m_cancelled;
    if (result.cancelled)
        result.problems.clear();
    return result;
}

void DatabaseCheck::cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_connection)
        sqlite3_interrupt(m_connection);
}

QStringList DatabaseCheck::problems() {
    if (!QFileInfo(m_path).isFile())
        return {QStringLiteral("找不到文件")};
    sqlite3 *db = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_connection = db;
        if (m_cancelled && db)
            sqlite3_interrupt(db);
    }
    QStringList found;
    if (opened != SQLITE_OK) {
        found << QStringLiteral("无法打开: %1").arg(errorOf(db, opened));
    } else {
        // A writer committing at this moment holds the file briefly.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(
            db, QStringLiteral("pragma quick_check(%1)").arg(kMaxProblems).toUtf8().constData(), -1,
            &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(statement)) {
            const QString line = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            if (line != QStringLiteral("ok"))
                found << line;
        }
        // A file whose first pages are damaged fails before any line comes.
        if (rc != SQLITE_DONE && rc != SQLITE_INTERRUPT)
            found << QStringLiteral("无法读取: %1").arg(errorOf(db, rc));
        sqlite3_finalize(statement);
    }
    {
        std::lock_guard lock(m_mutex);
        m_connection = nullptr;
    }
    sqlite3_close_v2(db);
    return found;
}
