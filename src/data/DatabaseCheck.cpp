// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

QString DatabaseCheck::interruptedText() {
    return QStringLiteral("上次的操作被中断 (留有日志文件), 登录账套时会自动恢复; "
                          "以下检查按恢复后的账套进行");
}

DatabaseCheck::Result DatabaseCheck::run() {
    Result result;
    result.path = m_path;
    result.checkedPath = m_path;
    result.problems = problems(result);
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

QStringList DatabaseCheck::problems(Result &result) {
    const QFileInfo file(m_path);
    if (!file.isFile())
        return {QStringLiteral("找不到文件")};
    // SQLite takes an empty file for a new, empty database.
    if (file.size() == 0)
        return {QStringLiteral("账套文件是空的")};
    bool hotJournal = false;
    const QStringList found = quickCheckOf(m_path, SQLITE_OPEN_READONLY, &hotJournal);
    if (!hotJournal)
        return found;
    auto folder = std::make_shared<QTemporaryDir>();
    const QString copy = folder->filePath(file.fileName());
    const QString journal = QStringLiteral("-journal");
    if (!folder->isValid() || !QFile::copy(m_path, copy))
        return {QStringLiteral("无法复制账套以检查中断的操作: %1").arg(folder->errorString())};
    // Another program may have rolled the journal back meanwhile: the file is whole again.
    if (!QFile::copy(m_path + journal, copy + journal))
        return quickCheckOf(m_path, SQLITE_OPEN_READONLY, &hotJournal);
    result.interrupted = true;
    result.checkedPath = copy;
    result.copyFolder = folder;
    return quickCheckOf(copy, SQLITE_OPEN_READWRITE, &hotJournal);
}

QStringList DatabaseCheck::quickCheckOf(const QString &path, int flags, bool *hotJournal) {
    *hotJournal = false;
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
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
        sqlite3_extended_result_codes(db, 1);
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
        *hotJournal = rc == SQLITE_READONLY_ROLLBACK;
        // A file whose first pages are damaged fails before any line comes.
        if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_INTERRUPT && !*hotJournal)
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
