// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/DatabaseCheck.h"

#include <QObject>
#include <memory>

class Database;
class QThread;

// Runs the quick check of a database file on a thread of its own, so the window that opened
// the file stays usable, and reports the outcome on the thread that started it: `finished`
// with the verdict, or `failed` when the check itself could not run. A whole file
// then has its records checked too (booksIntegrity, for books of `year`). Destroyed
// before the check ends, it stops the check and waits for it (a moment: SQLite notices at
// once), so nothing runs on after its owner is gone.
class BackgroundDatabaseCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDatabaseCheck(const QString &path, int year = 0, QObject *parent = nullptr);
    // Books on a server: the server keeps its files whole, so only their records are checked,
    // on a connection of the worker's own. Destroyed meanwhile, it waits for that check.
    static BackgroundDatabaseCheck *forServer(const QString &uri, const QString &schema, int year,
                                              QObject *parent);
    ~BackgroundDatabaseCheck() override;

    // Holds the books' operation log against this desk's witness too, and moves it on when
    // the books are sound; what it finds joins recordsChanged.
    void watchHead(const QString &witnessPath, const QString &key) {
        m_witnessPath = witnessPath;
        m_witnessKey = key;
    }

    void start();

signals:
    // Neither is emitted for a check stopped by destruction.
    void finished(const DatabaseCheck::Result &result);
    // The check could not be made (the server unreachable, the books unreadable); `message`
    // says why, for the operator.
    void failed(const QString &message);
    // After a whole file's check, when its records show changes made behind the program.
    void recordsChanged(const QStringList &problems);

private:
    void checkRecords(Database &books); // on the worker

    DatabaseCheck m_check;
    int m_year;
    QString m_serverUri; // with its schema, for books on a server
    QString m_serverSchema;
    QString m_witnessPath;
    QString m_witnessKey;
    DatabaseCheck::Result m_result; // written by the worker, read once it has finished
    QStringList m_recordProblems;   // likewise
    QString m_failure;              // likewise
    std::unique_ptr<QThread> m_thread;
};
