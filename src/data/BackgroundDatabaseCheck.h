#pragma once

#include "data/DatabaseCheck.h"

#include <QObject>
#include <memory>

class QThread;

// Runs the quick check of a database file on a thread of its own, so the window that opened
// the file stays usable, and reports the outcome on the thread that started it. Destroyed
// before the check ends, it stops the check and waits for it (a moment: SQLite notices at
// once), so nothing runs on after its owner is gone.
class BackgroundDatabaseCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDatabaseCheck(const QString &path, QObject *parent = nullptr);
    ~BackgroundDatabaseCheck() override;

    void start();

signals:
    // Not emitted for a check stopped by destruction.
    void finished(const DatabaseCheck::Result &result);

private:
    DatabaseCheck m_check;
    DatabaseCheck::Result m_result; // written by the worker, read once it has finished
    std::unique_ptr<QThread> m_thread;
};
