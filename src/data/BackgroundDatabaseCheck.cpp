// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/BackgroundDatabaseCheck.h"

#include "data/BooksIntegrity.h"
#include "data/ChainWitness.h"
#include "data/Database.h"
#include "data/DatabaseError.h"

#include <QThread>

namespace {

QString failureText(const QString &reason) {
    const QString text = QStringLiteral("无法检查账套");
    // An empty reason leaves just the fixed text, without a colon.
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

} // namespace

BackgroundDatabaseCheck::BackgroundDatabaseCheck(const QString &path, int year, QObject *parent)
    : QObject(parent), m_check(path), m_year(year) {}

// The path stays empty and the server address is set; start takes the server branch whenever the
// address is non-empty.
BackgroundDatabaseCheck *BackgroundDatabaseCheck::forServer(const QString &uri,
                                                            const QString &schema, int year,
                                                            QObject *parent) {
    auto *check = new BackgroundDatabaseCheck(QString(), year, parent);
    check->m_serverUri = uri;
    check->m_serverSchema = schema;
    return check;
}

BackgroundDatabaseCheck::~BackgroundDatabaseCheck() {
    // The file check is cancelled and the worker awaited, because the worker writes this object's
    // members.
    if (m_thread) {
        m_check.cancel();
        m_thread->wait();
    }
}

void BackgroundDatabaseCheck::checkRecords(Database &books) {
    // The witness is told whether the integrity check found nothing, and its own findings are
    // appended to the list.
    m_recordProblems = booksIntegrity::problems(books, m_year);
    if (!m_witnessPath.isEmpty())
        m_recordProblems << ChainWitness(m_witnessPath)
                                .checkAndRecord(books, m_witnessKey, m_recordProblems.isEmpty());
}

void BackgroundDatabaseCheck::start() {
    // A second call does nothing while a worker exists.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        // Nothing may escape a thread: an exception there would end the program.
        try {
            // The server branch skips the file check, so m_result stays default-constructed and
            // only the record problems are filled.
            if (!m_serverUri.isEmpty()) {
                auto books = Database::connectServer(m_serverUri, m_serverSchema);
                checkRecords(*books);
                return;
            }
            m_result = m_check.run();
            // Records are read only after a successful file check, and only when a year is given.
            if (m_result.ok() && m_year > 0) {
                // The rolled-back copy when a cut-off command left a journal: the books as the
                // next opening will find them.
                Database books(m_result.checkedPath, Database::OpenMode::Existing);
                checkRecords(books);
            }
        } catch (const DatabaseError &error) {
            m_failure = error.message();
        } catch (const std::exception &error) {
            m_failure = failureText(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            m_failure = failureText(QString());
        }
    }));
    // Queued to this object's thread: the result is read after the worker wrote it.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        // A failure suppresses every other signal; a cancelled check emits nothing at all;
        // otherwise finished comes before recordsChanged.
        if (!m_failure.isEmpty()) {
            emit failed(m_failure);
            return;
        }
        if (m_result.cancelled)
            return;
        emit finished(m_result);
        if (!m_recordProblems.isEmpty())
            emit recordsChanged(m_recordProblems);
    });
    m_thread->start(QThread::LowPriority);
}

#include "moc_BackgroundDatabaseCheck.cpp"
