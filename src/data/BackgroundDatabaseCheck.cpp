#include "data/BackgroundDatabaseCheck.h"

#include <QThread>

BackgroundDatabaseCheck::BackgroundDatabaseCheck(const QString &path, QObject *parent)
    : QObject(parent), m_check(path) {}

BackgroundDatabaseCheck::~BackgroundDatabaseCheck() {
    if (m_thread) {
        m_check.cancel();
        m_thread->wait();
    }
}

void BackgroundDatabaseCheck::start() {
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] {
        // Nothing may escape a thread: an exception there would end the program.
        try {
            m_result = m_check.run();
        } catch (...) {
            m_result.cancelled = true;
        }
    }));
    // Queued to this object's thread: the result is read after the worker wrote it.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        if (!m_result.cancelled)
            emit finished(m_result);
    });
    m_thread->start(QThread::LowPriority);
}
